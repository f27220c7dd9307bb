// The effects that ask for their parameters in a dialog, one row each: everything the menu
// command, the document, mirelo-cli, the benchmark and the fuzzer need to know of an effect.
// The menu command, the dialog template and the fields are the resource script's identifiers;
// the routines need nothing else of it, so the library links no resources.
//
// A new effect is: its parameter record (EffectParams.h, also added to CEffectParams), its
// routine (a file here, entered through RunEffectEntry), its name in EEffect and its row in
// EffectTable.cpp, whose fields make its dialog; and the dialog's template, the menu entry and
// the command in the resource script. Nothing else names it.
#pragma once

#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "effects/EffectDest.h"
#include "effects/EffectParams.h"
#include "effects/EffectResult.h"
#include "effects/EffectSource.h"

namespace mirelo {

// A mirelo-cli option of an effect: its text is typed into a field of the effect's dialog.
struct CEffectOption {
    const char* pszName;
    // The value as the usage names it: N an integer, X a number.
    const char* pszValue;
    int nField;
};

// How a click of a field's spin moves the field's value: by 1, or by 0.01 (the spin counts
// hundredths).
enum class ESpinStep { One, Hundredth };

// The values a field accepts on OK; a value outside is refused with a message naming them.
struct CFieldRange {
    double dMin;
    double dMax;
};

// A field of an effect's dialog: an edit field and its spin, showing one member of the
// parameter record. EffectField builds one from the member.
struct CEffectField {
    int nEdit;
    int nSpin;
    // An integer member's field takes integers only; any member is read and written here as a
    // double, which holds every int exactly.
    bool bInteger;
    double (*pfnGet)(const CEffectParams& params);
    void (*pfnSet)(CEffectParams& params, double dValue);
    // The spin's range, in its steps; an integer member's spin steps by 1.
    int nSpinLower;
    int nSpinUpper;
    ESpinStep eStep;
    // Without it the field takes any number.
    std::optional<CFieldRange> accepted;
};

template <auto pMember> struct CParamsMember;
template <class TRecord, class TValue, TValue TRecord::*pMember> struct CParamsMember<pMember> {
    static double Get(const CEffectParams& params) { return std::get<TRecord>(params).*pMember; }
    static void Set(CEffectParams& params, double dValue) {
        std::get<TRecord>(params).*pMember = static_cast<TValue>(dValue);
    }
    static constexpr bool kInteger = std::is_integral_v<TValue>;
};

// The field of a member of a parameter record, e.g. EffectField<&CEchoParams::nEchoCount>.
template <auto pMember>
CEffectField EffectField(int nEdit, int nSpin, int nSpinLower, int nSpinUpper, ESpinStep eStep,
                         std::optional<CFieldRange> accepted = std::nullopt) {
    using CMember = CParamsMember<pMember>;
    return {nEdit,      nSpin, CMember::kInteger, &CMember::Get, &CMember::Set, nSpinLower,
            nSpinUpper, eStep, accepted};
}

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
    EEffectResult (*pfnApply)(const CEffectSource& source, const CEffectDest& dest,
                              const CEffectParams& params, std::int64_t llRangeStart,
                              std::int64_t llRangeFrames);
    // In the order the usage lists them.
    std::vector<CEffectOption> aOptions;
    // The dialog's fields, in the order OK reads them (it stops at the first refused).
    std::vector<CEffectField> aFields;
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
