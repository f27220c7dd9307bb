/*
 * Plays scripted user actions against the effect dialogs and checks the texts, spin positions,
 * messages and focus they leave, then the values read back from them. A test queues a run on the
 * host before it calls DoModal; the dialog takes its starting values through ShowParams, the host
 * plays the actions, and afterwards LastRun gives the state of the controls while TakeParams gives
 * the parameters. The refusal tests find their dialogs and starting values in g_aEffects, so they
 * depend on that table's contents. The last test runs no dialog and compares the dialog templates
 * with literal numbers and captions.
 */
#include <gtest/gtest.h>

#include "effects/EffectRows.h"
#include "effects/dialogs/EffectDlg.h"
#include "res/DialogTemplate.h"
#include "res/EffectDialogs.h"
#include "support/ScriptedDialog.h"

namespace mirelo::test {
namespace {

using A = CDialogAction;

// Both messages are compared as whole strings, so a change of wording in the dialogs has to be
// repeated here. This one belongs to fields that accept fractions.
const std::string kNotNumber = "数値を入力してください。";
// Belongs to whole-number fields, which give it for a fraction such as 2.5 as well as for a word.
const std::string kNotInteger = "整数を入力してください。";

// The dialog of an effect, showing a record of the effect's kind.
std::unique_ptr<CEffectDlg> Dialog(const std::string& strEffect, CDialogHost* pHost,
                                   const CEffectParams& shown) {
    // The host is only borrowed: it lives on the test's stack and is declared before the dialog,
    // so it is destroyed after it.
    auto pDlg = std::make_unique<CEffectDlg>(EffectRow(strEffect), pHost);
    pDlg->ShowParams(shown);
    return pDlg;
}

// What the dialog's fields hold, put into a record of the kind T that is zero elsewhere.
template <class T> T Taken(const CEffectDlg& dlg) {
    // The variant must hold a T before the call, because TakeParams fills in only the values that
    // have a field and std::get throws when another kind is held.
    CEffectParams params = T{};
    dlg.TakeParams(params);
    return std::get<T>(params);
}

// The dialog is built without the Dialog helper so that it can be read before ShowParams: an echo
// dialog that was shown nothing gives zeros. The mix level field stands for dFirstGain, and its
// spin counts hundredths, so 0.8 is position 80 in a range of 0 to 100. The count's spin works in
// whole units from 1 to 20.
TEST(EchoDlgTest, DefaultsShowInFieldsAndSpins) {
    CScriptedDialogHost host;
    host.AddRun({A::SpinUp(IDC_MIX_LEVEL_SPIN), A::SpinUp(IDC_ECHO_COUNT_SPIN), A::Ok()});
    auto dlg = std::make_unique<CEffectDlg>(EffectRow("echo"), &host);
    EXPECT_EQ(Taken<CEchoParams>(*dlg).nEchoCount, 0);
    EXPECT_EQ(Taken<CEchoParams>(*dlg).dFirstGain, 0.0);
    dlg->ShowParams(CEchoParams{.dFirstGain = 0.8, .nEchoCount = 5});
    ASSERT_EQ(dlg->DoModal(), IDOK);
    const CScriptedControls& run = host.LastRun();
    EXPECT_EQ(run.m_nTemplateID, 138);
    // m_textsAfterInit holds the texts as the dialog opened, m_texts those after the script. The
    // two differ in form: an initial value is written as short as it goes ("0.8"), a click on the
    // spin writes two decimals ("0.81").
    EXPECT_EQ(run.m_textsAfterInit.at(IDC_ECHO_COUNT), "5");
    EXPECT_EQ(run.m_textsAfterInit.at(IDC_MIX_LEVEL), "0.8");
    EXPECT_EQ(run.m_spins.at(IDC_MIX_LEVEL_SPIN).nLower, 0);
    EXPECT_EQ(run.m_spins.at(IDC_MIX_LEVEL_SPIN).nUpper, 100);
    EXPECT_EQ(run.m_spins.at(IDC_ECHO_COUNT_SPIN).nLower, 1);
    EXPECT_EQ(run.m_spins.at(IDC_ECHO_COUNT_SPIN).nUpper, 20);
    // 80 and 5, then one click up each.
    EXPECT_EQ(run.m_spins.at(IDC_MIX_LEVEL_SPIN).nPos, 81);
    EXPECT_EQ(run.m_spins.at(IDC_ECHO_COUNT_SPIN).nPos, 6);
    EXPECT_EQ(run.m_texts.at(IDC_MIX_LEVEL), "0.81");
    EXPECT_EQ(run.m_texts.at(IDC_ECHO_COUNT), "6");
    EXPECT_EQ(Taken<CEchoParams>(*dlg).dFirstGain, 0.81);
    EXPECT_EQ(Taken<CEchoParams>(*dlg).nEchoCount, 6);
}

// A click at the end of a range leaves the value there: a count of 20 stays 20 on the way up, and
// 1 stays 1 on the way down. The level's text has two decimals at both ends, "1.00" and "0.00".
TEST(EchoDlgTest, SpinsStopAtTheirRanges) {
    CScriptedDialogHost host;
    host.AddRun({A::SpinUp(IDC_ECHO_COUNT_SPIN), A::SpinUp(IDC_MIX_LEVEL_SPIN), A::Ok()});
    host.AddRun({A::SpinDown(IDC_ECHO_COUNT_SPIN), A::SpinDown(IDC_MIX_LEVEL_SPIN), A::Ok()});
    auto top = Dialog("echo", &host, CEchoParams{.dFirstGain = 1.0, .nEchoCount = 20});
    ASSERT_EQ(top->DoModal(), IDOK);
    EXPECT_EQ(Taken<CEchoParams>(*top).nEchoCount, 20);
    EXPECT_EQ(host.LastRun().m_texts.at(IDC_MIX_LEVEL), "1.00");
    auto bottom = Dialog("echo", &host, CEchoParams{.dFirstGain = 0.0, .nEchoCount = 1});
    ASSERT_EQ(bottom->DoModal(), IDOK);
    EXPECT_EQ(Taken<CEchoParams>(*bottom).nEchoCount, 1);
    EXPECT_EQ(host.LastRun().m_texts.at(IDC_MIX_LEVEL), "0.00");
}

// The spin keeps its own position, set when the dialog opens. With 0.8 shown it stands at 80;
// typing 0.3 leaves it there, so the click gives 81 and the text 0.81, not 0.31.
TEST(EchoDlgTest, TypingDoesNotMoveTheSpin) {
    CScriptedDialogHost host;
    host.AddRun({A::Type(IDC_MIX_LEVEL, "0.3"), A::SpinUp(IDC_MIX_LEVEL_SPIN), A::Ok()});
    auto dlg = Dialog("echo", &host, CEchoParams{.dFirstGain = 0.8, .nEchoCount = 5});
    ASSERT_EQ(dlg->DoModal(), IDOK);
    EXPECT_EQ(host.LastRun().m_texts.at(IDC_MIX_LEVEL), "0.81");
}

// The spins' ranges limit clicks and not typing: 50 passes although the count's spin ends at 20,
// and 3.5 although the level's ends at 1.00. The echo's fields have no range check on OK for these
// values.
TEST(EchoDlgTest, CountBeyondTheSpinIsAccepted) {
    CScriptedDialogHost host;
    host.AddRun({A::Type(IDC_ECHO_COUNT, "50"), A::Type(IDC_MIX_LEVEL, "3.5"), A::Ok()});
    auto dlg = std::make_unique<CEffectDlg>(EffectRow("echo"), &host);
    ASSERT_EQ(dlg->DoModal(), IDOK);
    EXPECT_EQ(Taken<CEchoParams>(*dlg).nEchoCount, 50);
    EXPECT_EQ(Taken<CEchoParams>(*dlg).dFirstGain, 3.5);
}

// A dialog with no host at all does not fail but ends at once as if cancelled.
TEST(EchoDlgTest, CancelEnds) {
    CScriptedDialogHost host;
    host.AddRun({A::Cancel()});
    auto dlg = std::make_unique<CEffectDlg>(EffectRow("echo"), &host);
    EXPECT_EQ(dlg->DoModal(), IDCANCEL);
    EXPECT_EQ(CEffectDlg(EffectRow("echo"), nullptr).DoModal(), IDCANCEL);
}

// Goes through the other four effects on one host: a run is added before each DoModal, and LastRun
// then speaks of the newest dialog. Frequency and amplitude spins count whole units, so one click
// takes 3 to 4 and 50 to 49.
TEST(OtherDlgTest, DefaultsAndClicks) {
    CScriptedDialogHost host;
    host.AddRun({A::SpinUp(IDC_FREQUENCY_SPIN), A::SpinDown(IDC_AMPLITUDE_SPIN), A::Ok()});
    auto vib = Dialog("vibrato", &host, CVibratoParams{.nAmplitude = 50, .dFrequency = 3.0});
    ASSERT_EQ(vib->DoModal(), IDOK);
    EXPECT_EQ(host.LastRun().m_nTemplateID, 136);
    EXPECT_EQ(host.LastRun().m_textsAfterInit.at(IDC_AMPLITUDE), "50");
    EXPECT_EQ(host.LastRun().m_textsAfterInit.at(IDC_FREQUENCY), "3");
    EXPECT_EQ(host.LastRun().m_spins.at(IDC_FREQUENCY_SPIN).nUpper, 100);
    EXPECT_EQ(host.LastRun().m_spins.at(IDC_AMPLITUDE_SPIN).nLower, 0);
    EXPECT_EQ(host.LastRun().m_texts.at(IDC_FREQUENCY), "4");
    EXPECT_EQ(host.LastRun().m_texts.at(IDC_AMPLITUDE), "49");
    EXPECT_EQ(Taken<CVibratoParams>(*vib).dFrequency, 4.0);
    EXPECT_EQ(Taken<CVibratoParams>(*vib).nAmplitude, 49);

    // Ratios are counted in hundredths like the levels: 1.1 opens at 110, one click up gives 111
    // and the text 1.11. The spin's range of 50 to 200 therefore means 0.50 to 2.00.
    host.AddRun({A::SpinUp(IDC_CHORUS_RATIO_SPIN), A::Ok()});
    auto cho = Dialog("chorus", &host, CChorusParams{.dRatio = 1.1, .dMixGain = 0.5});
    ASSERT_EQ(cho->DoModal(), IDOK);
    EXPECT_EQ(host.LastRun().m_nTemplateID, 137);
    EXPECT_EQ(host.LastRun().m_textsAfterInit.at(IDC_CHORUS_RATIO), "1.1");
    EXPECT_EQ(host.LastRun().m_textsAfterInit.at(IDC_MIX_LEVEL), "0.5");
    EXPECT_EQ(host.LastRun().m_spins.at(IDC_CHORUS_RATIO_SPIN).nLower, 50);
    EXPECT_EQ(host.LastRun().m_spins.at(IDC_CHORUS_RATIO_SPIN).nUpper, 200);
    EXPECT_EQ(host.LastRun().m_spins.at(IDC_MIX_LEVEL_SPIN).nPos, 50);
    EXPECT_EQ(host.LastRun().m_texts.at(IDC_CHORUS_RATIO), "1.11");
    EXPECT_EQ(Taken<CChorusParams>(*cho).dRatio, 1.11);

    // The two spins of this dialog differ in scale: the same single click moves the frequency by 1
    // and the level by 0.01.
    host.AddRun({A::SpinUp(IDC_FREQUENCY_SPIN), A::SpinDown(IDC_TREMOLO_LEVEL_SPIN), A::Ok()});
    auto tre = Dialog("tremolo", &host, CTremoloParams{.dFrequency = 3.0, .dLevel = 0.5});
    ASSERT_EQ(tre->DoModal(), IDOK);
    EXPECT_EQ(host.LastRun().m_nTemplateID, 135);
    EXPECT_EQ(host.LastRun().m_textsAfterInit.at(IDC_FREQUENCY), "3");
    EXPECT_EQ(host.LastRun().m_textsAfterInit.at(IDC_TREMOLO_LEVEL), "0.5");
    EXPECT_EQ(host.LastRun().m_texts.at(IDC_FREQUENCY), "4");
    EXPECT_EQ(host.LastRun().m_texts.at(IDC_TREMOLO_LEVEL), "0.49");
    EXPECT_EQ(Taken<CTremoloParams>(*tre).dFrequency, 4.0);
    EXPECT_EQ(Taken<CTremoloParams>(*tre).dLevel, 0.49);

    // 1.1 is position 110 and one click down makes it 109. The doubles are compared exactly, which
    // works when the result is the double nearest to 1.09; a value reached by repeatedly adding or
    // subtracting 0.01 could miss it in the last bit.
    host.AddRun({A::SpinDown(IDC_VOICE_RATIO_SPIN), A::Ok()});
    auto voi = Dialog("voice", &host, CVoiceChangerParams{.dRatio = 1.1});
    ASSERT_EQ(voi->DoModal(), IDOK);
    EXPECT_EQ(host.LastRun().m_nTemplateID, 134);
    EXPECT_EQ(host.LastRun().m_textsAfterInit.at(IDC_VOICE_RATIO), "1.1");
    EXPECT_EQ(host.LastRun().m_spins.at(IDC_VOICE_RATIO_SPIN).nPos, 109);
    EXPECT_EQ(host.LastRun().m_texts.at(IDC_VOICE_RATIO), "1.09");
    EXPECT_EQ(Taken<CVoiceChangerParams>(*voi).dRatio, 1.09);
}

// A record's values that are not the dialog's fields stay as they were.
TEST(OtherDlgTest, TheRecordsOtherValuesAreKept) {
    // The delay, decay and tail have no field in the echo dialog, and the count of 2 goes through
    // its field unchanged. Starting TakeParams from the shown record, not from a zero one, is what
    // lets the whole-record comparison at the end expect a difference in dFirstGain alone.
    CScriptedDialogHost host;
    host.AddRun({A::Type(IDC_MIX_LEVEL, "0.25"), A::Ok()});
    CEchoParams shown{.dFirstDelayMs = 7.0, .dDecay = 0.3, .nEchoCount = 2, .nTailMs = 9};
    auto dlg = Dialog("echo", &host, shown);
    ASSERT_EQ(dlg->DoModal(), IDOK);
    CEffectParams params = shown;
    dlg->TakeParams(params);
    CEchoParams want = shown;
    want.dFirstGain = 0.25;
    EXPECT_TRUE(std::get<CEchoParams>(params) == want);
}

// A typed text refused on OK: the message, the focus back on the field, the dialog open.
struct CRefusalCase {
    // Becomes part of the test's name, so it must be unique among the cases and made of letters,
    // digits and underscores.
    const char* pszName;
    int nDialog; // template number
    // Serves twice: the text is typed into this control, and the focus is expected on it after the
    // refusal.
    int nField;
    const char* pszText;
    std::string strMessage;
    // True for a number outside its range, false for a text that is no number of the required
    // kind.
    bool bExclamation;
};

// Holds no state of its own; it only ties the parameter type to the tests.
class Refusals : public ::testing::TestWithParam<CRefusalCase> {};

// The dialog of the effect whose template it is, with that effect's defaults; a template of no
// effect fails the test.
int RunWith(int nDialog, CDialogHost& host) {
    // A linear search by template number, since the cases name a dialog and not an effect.
    for (const CEffectRow& row : g_aEffects) {
        if (row.nDialogId == nDialog) {
            std::unique_ptr<CEffectDlg> pDlg = MakeEffectDialog(row, &host);
            // The defaults give the fields that a case does not type into acceptable values.
            // Without them the tremolo level case could stop at a frequency of 0, which is read
            // first and refused.
            pDlg->ShowParams(row.defaults);
            return pDlg->DoModal();
        }
    }
    ADD_FAILURE() << "no effect has the dialog " << nDialog;
    // Differs from the IDOK the caller expects, so the caller's check fails too.
    return -1;
}

TEST_P(Refusals, ShowTheMessageAndKeepTheDialogOpen) {
    // The value typed after the refusal is "1" for all cases because it suits each field: it is a
    // whole number, the lowest frequency, the highest tremolo level, and lies between the voice
    // ratios 0.5 and 2. A new case for a field that refuses 1 would not end with IDOK.
    const CRefusalCase& c = GetParam();
    CScriptedDialogHost host;
    // After the refusal a correct value is typed and OK ends the dialog.
    host.AddRun({A::Type(c.nField, c.pszText), A::Ok(), A::Type(c.nField, "1"), A::Ok()});
    EXPECT_EQ(RunWith(c.nDialog, host), IDOK);
    const CScriptedControls& run = host.LastRun();
    // Exactly one message shows that the second OK was accepted without complaint.
    ASSERT_EQ(run.m_box.m_aShown.size(), 1u);
    EXPECT_EQ(run.m_box.m_aShown[0].strText, c.strMessage);
    EXPECT_EQ(run.m_box.m_aShown[0].eIcon == CMessageBox::EIcon::Exclamation, c.bExclamation);
    EXPECT_EQ(run.m_nFocus, c.nField);
}

// Three kinds of refusal are covered: text that is no integer, text that is no number (the empty
// text and the comma in "1,5" included), and numbers outside a range. The range cases lie close to
// the limits, such as 100.5 above 100 and 0.49 below 0.5. Only these carry the exclamation icon.
INSTANTIATE_TEST_SUITE_P(
    EveryField, Refusals,
    ::testing::Values(
        CRefusalCase{"echo_count_word", IDD_ECHO, IDC_ECHO_COUNT, "abc", kNotInteger, false},
        CRefusalCase{"echo_count_fraction", IDD_ECHO, IDC_ECHO_COUNT, "2.5", kNotInteger, false},
        CRefusalCase{"echo_mix_word", IDD_ECHO, IDC_MIX_LEVEL, "abc", kNotNumber, false},
        CRefusalCase{"vibrato_amplitude", IDD_VIBRATO, IDC_AMPLITUDE, "x1", kNotInteger, false},
        CRefusalCase{"vibrato_frequency", IDD_VIBRATO, IDC_FREQUENCY, "", kNotNumber, false},
        CRefusalCase{"chorus_ratio", IDD_CHORUS, IDC_CHORUS_RATIO, "abc", kNotNumber, false},
        CRefusalCase{"chorus_mix", IDD_CHORUS, IDC_MIX_LEVEL, "1,5", kNotNumber, false},
        CRefusalCase{"tremolo_frequency_word", IDD_TREMOLO, IDC_FREQUENCY, "abc", kNotNumber,
                     false},
        CRefusalCase{"tremolo_frequency_zero", IDD_TREMOLO, IDC_FREQUENCY, "0",
                     "1 から 100 迄の数値を入力してください。", true},
        CRefusalCase{"tremolo_frequency_high", IDD_TREMOLO, IDC_FREQUENCY, "100.5",
                     "1 から 100 迄の数値を入力してください。", true},
        CRefusalCase{"tremolo_level", IDD_TREMOLO, IDC_TREMOLO_LEVEL, "1.5",
                     "0 から 1 迄の数値を入力してください。", true},
        CRefusalCase{"voice_word", IDD_VOICE_CHANGER, IDC_VOICE_RATIO, "abc", kNotNumber, false},
        CRefusalCase{"voice_high", IDD_VOICE_CHANGER, IDC_VOICE_RATIO, "2.5",
                     "0.5 から 2 迄の数値を入力してください。", true},
        CRefusalCase{"voice_low", IDD_VOICE_CHANGER, IDC_VOICE_RATIO, "0.49",
                     "0.5 から 2 迄の数値を入力してください。", true}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.pszName); });

// Every field of every effect refuses a word on OK with the message of its kind, puts the
// focus on itself and keeps the dialog open; the fields before it take their values.
TEST(FieldRefusals, EveryFieldOfEveryEffectRefusesAWord) {
    // Walks the table itself, so an effect or field added there is tested without a change here.
    for (const CEffectRow& row : g_aEffects) {
        for (const CEffectField& field : row.aFields) {
            SCOPED_TRACE(std::string(row.pszCommand) + " " + std::to_string(field.nEdit));
            CScriptedDialogHost host;
            // The refused OK leaves the dialog open, so the script needs the Cancel to end it, and
            // IDCANCEL is the expected result. Had the word been accepted, DoModal would have
            // returned IDOK.
            host.AddRun({A::Type(field.nEdit, "abc"), A::Ok(), A::Cancel()});
            auto pDlg = MakeEffectDialog(row, &host);
            ASSERT_NE(pDlg, nullptr);
            pDlg->ShowParams(row.defaults);
            EXPECT_EQ(pDlg->DoModal(), IDCANCEL);
            const CScriptedControls& run = host.LastRun();
            ASSERT_EQ(run.m_box.m_aShown.size(), 1u);
            EXPECT_EQ(run.m_box.m_aShown[0].strText, field.bInteger ? kNotInteger : kNotNumber);
            EXPECT_EQ(run.m_nFocus, field.nEdit);
        }
    }
}

// Both fields hold a bad text, yet one message appears, and it is the count's: reading stops there
// and the level is not looked at. The script ends after the refused OK, and a dialog whose script
// has run out returns IDCANCEL.
TEST(DataExchangeTest, FieldsAreReadInOrderAndStopAtTheFirstRefusal) {
    CScriptedDialogHost host;
    host.AddRun({A::Type(IDC_ECHO_COUNT, "x"), A::Type(IDC_MIX_LEVEL, "y"), A::Ok()});
    CEffectDlg echo(EffectRow("echo"), &host);
    EXPECT_EQ(echo.DoModal(), IDCANCEL);
    ASSERT_EQ(host.LastRun().m_box.m_aShown.size(), 1u);
    EXPECT_EQ(host.LastRun().m_box.m_aShown[0].strText, kNotInteger);
    EXPECT_EQ(host.LastRun().m_nFocus, IDC_ECHO_COUNT);

    // The same order holds for range checks: 0 and 7 are both out of range, and the focus stays on
    // the frequency.
    host.AddRun({A::Type(IDC_FREQUENCY, "0"), A::Type(IDC_TREMOLO_LEVEL, "7"), A::Ok()});
    CEffectDlg tremolo(EffectRow("tremolo"), &host);
    EXPECT_EQ(tremolo.DoModal(), IDCANCEL);
    ASSERT_EQ(host.LastRun().m_box.m_aShown.size(), 1u);
    EXPECT_EQ(host.LastRun().m_nFocus, IDC_FREQUENCY);

    // The chorus ratio has no range check on OK, so 2.5 passes although its spin ends at 2.00; the
    // voice changer refuses the same text.
    host.AddRun({A::Type(IDC_CHORUS_RATIO, "2.5"), A::Ok()});
    CEffectDlg chorus(EffectRow("chorus"), &host);
    EXPECT_EQ(chorus.DoModal(), IDOK);
    EXPECT_EQ(Taken<CChorusParams>(chorus).dRatio, 2.5);
}

TEST(EffectTemplatesTest, CaptionsSizesAndControls) {
    // The expected layout of one template: caption, size, number of items, and the pairs of edit
    // field and spin by number.
    struct CCase {
        int nID;
        const char* pszCaption;
        int nCx, nCy;
        std::size_t iItems;
        std::vector<std::pair<int, int>> aEditAndSpin;
    };
    // The control numbers are written out instead of using the IDC names, so renumbering a
    // constant shows up here. In the vibrato's first pair the spin has the lower number, 1015
    // against 1016, so the spin's number cannot be derived from the field's.
    const CCase aCases[] = {
        {IDD_ECHO, "ｴｺｰ", 175, 69, 9, {{1021, 1022}, {1027, 1028}}},
        {IDD_VIBRATO, "ﾋﾞﾌﾞﾗｰﾄ", 163, 67, 10, {{1016, 1015}, {1011, 1012}}},
        {IDD_CHORUS, "ｺｰﾗｽ", 171, 75, 9, {{1011, 1012}, {1021, 1022}}},
        {IDD_TREMOLO, "ﾄﾚﾓﾛ", 187, 61, 10, {{1011, 1012}, {1013, 1014}}},
        {IDD_VOICE_CHANGER, "ボイスチェンジャー", 154, 49, 5, {{1000, 1010}}},
    };
    for (const CCase& c : aCases) {
        const CDialogTemplate* p = FindDialogTemplate(c.nID);
        // An ASSERT, because the pointer is dereferenced right below; it ends the test, not just
        // this round of the loop.
        ASSERT_NE(p, nullptr) << c.nID;
        EXPECT_STREQ(p->pszCaption, c.pszCaption);
        EXPECT_EQ(p->nCx, c.nCx);
        EXPECT_EQ(p->nCy, c.nCy);
        EXPECT_STREQ(p->pszFont, "ＭＳ Ｐゴシック");
        EXPECT_EQ(p->nPointSize, 9);
        ASSERT_EQ(p->aItems.size(), c.iItems) << c.pszCaption;
        int nOk = 0;
        int nCancel = 0;
        for (std::size_t i = 0; i < p->aItems.size(); ++i) {
            const CDialogItem& item = p->aItems[i];
            // 1 and 2 are the values of IDOK and IDCANCEL. The buttons are counted so that a
            // missing or doubled one fails after the loop.
            if (item.nID == 1) {
                ++nOk;
                EXPECT_EQ(item.eKind, EControlKind::DefaultButton);
                EXPECT_STREQ(item.pszText, "OK");
                // Width and height folded into one number: 50 wide and 14 high gives 50 * 100 + 14
                // = 5014.
                EXPECT_EQ(item.nCx * 100 + item.nCy, 5014);
            }
            if (item.nID == 2) {
                ++nCancel;
                EXPECT_STREQ(item.pszText, "ｷｬﾝｾﾙ");
                EXPECT_EQ(item.nCx * 100 + item.nCy, 5014);
            }
            for (auto [nEdit, nSpin] : c.aEditAndSpin) {
                if (item.nID == nSpin) {
                    // The spin attaches to the edit field just before it.
                    ASSERT_GT(i, 0u);
                    EXPECT_EQ(item.eKind, EControlKind::Spin);
                    EXPECT_EQ(p->aItems[i - 1].nID, nEdit);
                    EXPECT_EQ(p->aItems[i - 1].eKind, EControlKind::Edit);
                }
            }
        }
        EXPECT_EQ(nOk, 1);
        EXPECT_EQ(nCancel, 1);
    }
    // The items are addressed by position, so inserting one before them breaks these checks. The
    // indexes are within bounds because the loop has already asserted 9 items for the echo and 5
    // for the voice changer.
    const CDialogItem& echoCount = FindDialogTemplate(IDD_ECHO)->aItems[7];
    EXPECT_EQ(echoCount.x, 62);
    EXPECT_EQ(echoCount.y, 35);
    EXPECT_STREQ(FindDialogTemplate(IDD_ECHO)->aItems[6].pszText, "ｴｺｰ回数(&T)");
    EXPECT_STREQ(FindDialogTemplate(IDD_VOICE_CHANGER)->aItems[4].pszText, "周波数倍率");
}

} // namespace
} // namespace mirelo::test
