// A private sound server of a test's own (scripts/sound-server), to be ended while something
// runs on it; for the programs that define MIRELO_SOURCE_DIR.
#pragma once

#include <chrono>
#include <csignal>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/Subprocess.h"
#include "support/WavGen.h"

namespace mirelo::test {

class CSecondServer {
public:
    CSecondServer() {
        auto start =
            test::RunProgram("/bin/bash", {MIRELO_SOURCE_DIR "/scripts/sound-server", "start"});
        m_strWhy = start.strErr + start.strOut;
        std::istringstream words(start.strOut);
        for (std::string strWord; start.nStatus == 0 && words >> strWord;) {
            if (std::size_t n = strWord.find('='); n != std::string::npos) {
                m_env[strWord.substr(0, n)] = strWord.substr(n + 1);
            }
        }
        m_strDir = m_env["MIRELO_SOUND_DIR"];
    }
    ~CSecondServer() {
        if (!m_strDir.empty()) {
            test::RunProgram("/bin/bash",
                             {MIRELO_SOURCE_DIR "/scripts/sound-server", "stop", m_strDir});
        }
    }
    bool IsRunning() const { return !m_strDir.empty(); }
    const std::string& Why() const { return m_strWhy; }

    // The program's arguments for /usr/bin/env, so that it runs on this server.
    std::vector<std::string> On(const std::vector<std::string>& aCommand) const {
        std::vector<std::string> aArgs = {"PULSE_SERVER=" + m_env.at("PULSE_SERVER"),
                                          "PULSE_RUNTIME_PATH=" + m_env.at("PULSE_RUNTIME_PATH"),
                                          "PULSE_STATE_PATH=" + m_env.at("PULSE_STATE_PATH")};
        aArgs.insert(aArgs.end(), aCommand.begin(), aCommand.end());
        return aArgs;
    }

    // Waits until the server has held at least nStreams streams of the list ("source-outputs",
    // "sink-inputs") for a second: opening the devices makes short-lived ones.
    void WaitForStreams(const char* pszList, int nStreams) const {
        int nSteady = 0;
        for (int i = 0; i < 100 && nSteady < 10; ++i) {
            auto list =
                test::RunProgram("/usr/bin/env", On({"/usr/bin/pactl", "list", "short", pszList}));
            bool bThere = std::count(list.strOut.begin(), list.strOut.end(), '\n') >= nStreams;
            nSteady = bThere ? nSteady + 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    // Ends the server with the signal: SIGTERM lets it close its connections, SIGKILL does not.
    void End(int nSignal = SIGTERM) const {
        Bytes pid = test::ReadFile(m_strDir + "/run/pid");
        kill(std::stoi(std::string(pid.begin(), pid.end())), nSignal);
    }

    // The variables that lead a client to this server.
    const std::map<std::string, std::string>& Environment() const { return m_env; }

private:
    std::map<std::string, std::string> m_env;
    std::string m_strDir;
    std::string m_strWhy;
};

} // namespace mirelo::test
