// Every command of mirelo-cli, each defined in its own file.
#pragma once

#include "cli/CliCommand.h"

namespace mirelo::cli {

extern const CCliCommand g_cmdInfo;
extern const CCliCommand g_cmdReverse;
extern const CCliCommand g_cmdDelete;
extern const CCliCommand g_cmdEcho;
extern const CCliCommand g_cmdVibrato;
extern const CCliCommand g_cmdChorus;
extern const CCliCommand g_cmdTremolo;
extern const CCliCommand g_cmdVoice;
extern const CCliCommand g_cmdDevices;
extern const CCliCommand g_cmdPlay;
extern const CCliCommand g_cmdRecord;
extern const CCliCommand g_cmdPrint;
// In mirelo-cli: devices, play and record handed to the device program.
extern const CCliCommand g_cmdDevicesTool;
extern const CCliCommand g_cmdPlayTool;
extern const CCliCommand g_cmdRecordTool;

} // namespace mirelo::cli
