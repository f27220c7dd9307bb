// The effects that ask for their parameters in a dialog, one row each: everything the menu
// command, the document, mirelo-cli, the benchmark and the fuzzer need to know of an effect.
// The menu command, the dialog template and the fields are the resource script's identifiers;
// the routines need nothing else of it, so the library links no resources.
//
// A new effect is: its parameter record (EffectParams.h, also added to CEffectParams), its
// routine (a file here, entered through RunEffectEntry), its name in EEffect and its row in
// EffectTable.cpp; and its dialog: the class in dialogs/ with its line in MakeEffectDialog, the
// template, the menu entry and the command in the resource script. Nothing else names it.
#pragma once

#include <cstdint>
#include <vector>

#include "effects/EffectParams.h"
#include "effects/EffectSource.h"

namespace mirelo {

// A mirelo-cli option of an effect: its text is typed into a field of the effect's dialog.
struct CEffectOption {
    const char* pszName;
    // The value as the usage names it: N an integer, X a number.
    const char* pszValue;
    int nField;
};

struct CEffectRow {
    // mirelo-cli's command.
    const char* pszCommand;
    int nCommandId;
    int nDialogId;
    // What the dialog shows at first, and the values of the routine that no field sets.
    CEffectParams defaults;
    // Values that change any sound clearly whatever its channel mode (set over it), for the
    // checks that walk the table: the defaults need not change a sound.
    CEffectParams audible;
    // The routine with a record of this row's kind.
    int (*pfnApply)(const CEffectSource& source, std::uint8_t* pDest, const CEffectParams& params,
                    std::int64_t nRangeStart, std::int64_t nRangeFrames);
    // In the order the usage lists them.
    std::vector<CEffectOption> options;
};

// The rows, in the menu's order.
enum EEffect : int {
    kEffectEcho,
    kEffectVibrato,
    kEffectChorus,
    kEffectTremolo,
    kEffectVoiceChanger,
    kEffectCount
};

extern const CEffectRow g_aEffects[kEffectCount];

} // namespace mirelo
