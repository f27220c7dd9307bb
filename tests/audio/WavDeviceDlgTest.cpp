/*
 * Runs the WAV device dialog without a window, against fake devices and a profile held in memory.
 * A test sets the device names, may give the host an action that changes the lists, and calls Run.
 * The host then initialises the dialog, copies the lists, runs the action and presses OK or
 * Cancel. The tests compare that copy and the numbers left in the profile. The profile and the
 * fake system outlive each dialog, so a second Run shows what the first one saved. The last test
 * checks the dialog template alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "audio/WavDeviceDlg.h"
#include "platform/CommandTable.h"
#include "res/CommandIds.h"
#include "res/DialogTemplate.h"
#include "res/ResourceIds.h"
#include "support/FakeFrame.h"
#include "support/FakeWaveSystem.h"
#include "support/MemoryProfile.h"

namespace mirelo {
namespace {

using test::CFakeWaveSystem;

// The two lists of the dialog while it is shown.
class CListControls : public CDialogControls {
public:
    std::string GetItemText(int) override { return {}; }
    void SetItemText(int, const std::string&) override {}
    void SetSpinRange(int, int, int) override {}
    void SetSpinPos(int, int) override {}
    void SetFocusItem(int) override {}
    CMessageBox& GetMessageBox() override { return m_box; }
    void AddListEntry(int nID, const std::string& strText) override {
        m_entries[nID].push_back(strText);
    }
    void SetListChoice(int nID, int nPosition) override { m_choice[nID] = nPosition; }
    // A list whose choice was never set reads as position 0, because operator[] inserts a zero.
    int GetListChoice(int nID) override { return m_choice[nID]; }

    std::map<int, std::vector<std::string>> m_entries;
    std::map<int, int> m_choice;
    test::CRecordingMessageBox m_box;
};

// Shows the dialog: initialises it, lets the test act on the lists, then presses a button.
class CScriptedHost : public CDialogHost {
public:
    int RunModal(CDialog& dialog) override {
        // AddListEntry appends, so without fresh controls a second Run on the same host would list
        // each device twice.
        m_controls = CListControls();
        dialog.AttachControls(&m_controls);
        dialog.OnInitDialog();
        // Copied before the action runs, so m_shown holds the dialog's own choice and not the one
        // the test makes.
        m_shown = m_controls;
        if (m_act) {
            m_act(m_controls);
        }
        m_bOk ? dialog.OnOK() : dialog.OnCancel();
        return dialog.GetResult();
    }

    CListControls m_controls;
    CListControls m_shown; // the lists as the dialog opened them
    std::function<void(CListControls&)> m_act;
    bool m_bOk = true;
};

struct WavDeviceDlg : ::testing::Test {
    WavDeviceDlg() {
        system.Names(EWaveKind::Input) = {"mic"};
        system.Names(EWaveKind::Output) = {"speakers", "headphones"};
    }
    int Run() {
        // Each run builds a new dialog, so a choice can reach the next run through the profile but
        // not through the dialog object.
        CWavDeviceDlg dialog(system, profile, &host);
        return dialog.DoModal();
    }
    // The default -99 is neither a device number nor the -1 of Wave Mapper, so it tells a key that
    // was never written from one that was.
    int Saved(const char* pszKey) { return profile.GetProfileInt("WAV Config", pszKey, -99); }

    CFakeWaveSystem system;
    test::CMemoryProfile profile;
    CScriptedHost host;
};

TEST_F(WavDeviceDlg, WithoutSettingsBothListsChooseWaveMapperAndOkWritesMinusOne) {
    EXPECT_EQ(Run(), IDOK);
    EXPECT_EQ(host.m_shown.m_entries[IDC_WAVE_OUT_DEVICES],
              (std::vector<std::string>{"speakers", "headphones", "Wave Mapper"}));
    EXPECT_EQ(host.m_shown.m_entries[IDC_WAVE_IN_DEVICES],
              (std::vector<std::string>{"mic", "Wave Mapper"}));
    // Wave Mapper comes after the devices, so its position equals their number: 2 behind two
    // outputs, 1 behind one input.
    EXPECT_EQ(host.m_shown.m_choice[IDC_WAVE_OUT_DEVICES], 2);
    EXPECT_EQ(host.m_shown.m_choice[IDC_WAVE_IN_DEVICES], 1);
    EXPECT_EQ(Saved("WavOutDevice"), -1);
    EXPECT_EQ(Saved("WavInDevice"), -1);
}

TEST_F(WavDeviceDlg, TheChosenDeviceIsSavedAndChosenAgainNextTime) {
    host.m_act = [](CListControls& c) {
        c.m_choice[IDC_WAVE_OUT_DEVICES] = 1;
        c.m_choice[IDC_WAVE_IN_DEVICES] = 0;
    };
    Run();
    EXPECT_EQ(Saved("WavOutDevice"), 1);
    EXPECT_EQ(Saved("WavInDevice"), 0);
    EXPECT_EQ(profile.GetProfileString("WAV Config", "WavOutDeviceName", ""), "headphones");
    host.m_act = nullptr;
    // Cancel makes the second run a pure look at how the lists open; OK would write the settings
    // again.
    host.m_bOk = false;
    Run();
    EXPECT_EQ(host.m_shown.m_choice[IDC_WAVE_OUT_DEVICES], 1);
    EXPECT_EQ(host.m_shown.m_choice[IDC_WAVE_IN_DEVICES], 0);
}

TEST_F(WavDeviceDlg, ChoosingWaveMapperWritesMinusOne) {
    profile.WriteProfileInt("WAV Config", "WavOutDevice", 1);
    // Position 2 is Wave Mapper here, since there are two outputs. It must be saved as -1, not as
    // 2.
    host.m_act = [](CListControls& c) { c.m_choice[IDC_WAVE_OUT_DEVICES] = 2; };
    Run();
    EXPECT_EQ(Saved("WavOutDevice"), -1);
}

TEST_F(WavDeviceDlg, CancelWritesNothing) {
    host.m_act = [](CListControls& c) { c.m_choice[IDC_WAVE_OUT_DEVICES] = 0; };
    host.m_bOk = false;
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(Saved("WavOutDevice"), -99);
    EXPECT_EQ(Saved("WavInDevice"), -99);
}

TEST_F(WavDeviceDlg, TextTypedIntoTheOutputFieldKeepsTheNumberRead) {
    profile.WriteProfileInt("WAV Config", "WavOutDevice", 7); // no such device
    // Position -1 means that no entry of the list is chosen, so there is no new number to save and
    // the 7 read at the start has to stay.
    host.m_act = [](CListControls& c) { c.m_choice[IDC_WAVE_OUT_DEVICES] = -1; };
    Run();
    EXPECT_EQ(host.m_shown.m_choice[IDC_WAVE_OUT_DEVICES], 2); // shown as Wave Mapper
    EXPECT_EQ(Saved("WavOutDevice"), 7);
}

TEST_F(WavDeviceDlg, NoInputDeviceListsOnlyWaveMapper) {
    system.Names(EWaveKind::Input).clear();
    Run();
    EXPECT_EQ(host.m_shown.m_entries[IDC_WAVE_IN_DEVICES],
              (std::vector<std::string>{"Wave Mapper"}));
    EXPECT_EQ(host.m_shown.m_choice[IDC_WAVE_IN_DEVICES], 0);
}

TEST_F(WavDeviceDlg, MoreThanTwentyDevicesAreAllListed) {
    std::vector<std::string>& aNames = system.Names(EWaveKind::Output);
    aNames.clear();
    for (int i = 0; i < 25; ++i) {
        aNames.push_back("out " + std::to_string(i));
    }
    // Entry 23 lies beyond the twentieth device. The 25 devices and Wave Mapper make the 26
    // entries expected below.
    host.m_act = [](CListControls& c) { c.m_choice[IDC_WAVE_OUT_DEVICES] = 23; };
    Run();
    EXPECT_EQ(host.m_shown.m_entries[IDC_WAVE_OUT_DEVICES].size(), 26u);
    EXPECT_EQ(Saved("WavOutDevice"), 23);
}

TEST_F(WavDeviceDlg, ARenumberedDeviceIsFoundByItsName) {
    host.m_act = [](CListControls& c) { c.m_choice[IDC_WAVE_OUT_DEVICES] = 1; };
    Run(); // headphones, number 1
    // Number 1 now belongs to the speakers, so choosing by number alone would pick the wrong
    // device. The saved name leads to 2, and OK then saves that number.
    system.Names(EWaveKind::Output) = {"hdmi", "speakers", "headphones"};
    host.m_act = nullptr;
    Run();
    EXPECT_EQ(host.m_shown.m_choice[IDC_WAVE_OUT_DEVICES], 2);
    EXPECT_EQ(Saved("WavOutDevice"), 2);
}

TEST_F(WavDeviceDlg, OpeningListsTheDevicesAfresh) {
    Run();
    // Refresh has to be the first call logged, or the lists could be filled from an older set of
    // devices.
    EXPECT_EQ(system.m_aLog.front(), "Refresh");
}

TEST_F(WavDeviceDlg, CommandShowsTheDialogAndIsAlwaysAvailable) {
    CCommandTable table;
    RegisterDeviceCommand(table, system, profile, &host);
    EXPECT_TRUE(table.Query(ID_PCM_DEVICE).IsEnabled());
    host.m_act = [](CListControls& c) { c.m_choice[IDC_WAVE_OUT_DEVICES] = 0; };
    EXPECT_TRUE(table.Execute(ID_PCM_DEVICE));
    EXPECT_EQ(Saved("WavOutDevice"), 0);
}

// The ids are written as plain numbers, so the test does not follow when a named constant changes.
TEST(WavDeviceDlgTemplate, HoldsTheTwoListsAndTheButtons) {
    const CDialogTemplate* pTemplate = FindDialogTemplate(431);
    ASSERT_NE(pTemplate, nullptr);
    EXPECT_STREQ(pTemplate->pszCaption, "WAVデバイス");
    EXPECT_EQ(pTemplate->nCx, 187);
    EXPECT_EQ(pTemplate->nCy, 77);
    EXPECT_STREQ(pTemplate->pszFont, "ＭＳ Ｐゴシック");
    EXPECT_EQ(pTemplate->nPointSize, 9);
    struct CExpected {
        int nID;
        EControlKind eKind;
        const char* pszText;
        int x, y;
    };
    const CExpected aExpected[] = {
        {-1, EControlKind::StaticText, "ＷＡＶ入力デバイス", 7, 7},
        {467, EControlKind::DropDownList, "", 7, 17},
        {-1, EControlKind::StaticText, "ＷＡＶ出力デバイス", 7, 36},
        {468, EControlKind::DropDownEdit, "", 7, 48},
        {1, EControlKind::DefaultButton, "OK", 130, 7},
        {2, EControlKind::Button, "ｷｬﾝｾﾙ", 130, 24},
    };
    // Fatal on purpose: with fewer items the loop below would index past the end of aItems.
    ASSERT_EQ(pTemplate->aItems.size(), std::size(aExpected));
    for (std::size_t i = 0; i < std::size(aExpected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pTemplate->aItems[i].nID, aExpected[i].nID);
        EXPECT_EQ(pTemplate->aItems[i].eKind, aExpected[i].eKind);
        EXPECT_STREQ(pTemplate->aItems[i].pszText, aExpected[i].pszText);
        EXPECT_EQ(pTemplate->aItems[i].x, aExpected[i].x);
        EXPECT_EQ(pTemplate->aItems[i].y, aExpected[i].y);
    }
    // Items 1 and 3 are the two lists.
    EXPECT_EQ(pTemplate->aItems[1].nCx, 119);
    EXPECT_EQ(pTemplate->aItems[3].nCx, 119);
}

} // namespace
} // namespace mirelo
