/*
 * Writes a change to a sound as one line of text and reads it back. ToText puts down the kind and
 * the range, and for an effect also its command, the index of its parameters and their bytes in
 * hex; FromText takes the fields in that same order. KindName serves both directions, and FromHex
 * undoes ToHex, so the two sides have to be altered together.
 */
#include "document/Change.h"

#include <cstring>
#include <sstream>
#include <type_traits>

#include "effects/EffectTable.h"

namespace mirelo {

namespace {

// The parameters travel as their bytes: the record is plain numbers, and the run that reads
// them back is this program's, so the doubles come back bit for bit.
static_assert(std::is_trivially_copyable_v<CEffectParams>);

// These words are the stored form, so each kind needs its own; FromText finds the kind by
// comparing against them.
const char* KindName(EChange eKind) {
    switch (eKind) {
    case EChange::Delete:
        return "delete";
    case EChange::Reverse:
        return "reverse";
    case EChange::Effect:
        return "effect";
    case EChange::Recording:
        return "recording";
    case EChange::Paste:
        return "paste";
    case EChange::Opaque:
        break;
    }
    return "opaque";
}

std::string ToHex(const void* p, std::size_t iBytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string s;
    const auto* pb = static_cast<const std::uint8_t*>(p);
    // High half first, two digits a byte: 63 becomes "3f".
    for (std::size_t i = 0; i < iBytes; ++i) {
        s += kDigits[pb[i] >> 4];
        s += kDigits[pb[i] & 15];
    }
    return s;
}

bool FromHex(const std::string& s, void* p, std::size_t iBytes) {
    // The exact length is required first, which also keeps the indexing below within the string.
    if (s.size() != 2 * iBytes) {
        return false;
    }
    auto* pb = static_cast<std::uint8_t*>(p);
    for (std::size_t i = 0; i < iBytes; ++i) {
        unsigned uValue = 0;
        for (char c : {s[2 * i], s[2 * i + 1]}) {
            const char* pDigit = std::strchr("0123456789abcdef", c);
            // strchr also finds the terminating zero of the digit string, so a zero character
            // would pass as a digit worth 16 without its own test.
            if (c == '\0' || pDigit == nullptr) {
                return false;
            }
            // For "3f" the value goes from 0 to 3, then to 3 * 16 + 15 = 63.
            uValue = uValue * 16 + static_cast<unsigned>(pDigit - "0123456789abcdef");
        }
        pb[i] = static_cast<std::uint8_t>(uValue);
    }
    return true;
}

} // namespace

std::string CChange::ToText() const {
    std::ostringstream out;
    out << KindName(eKind) << ' ' << dwFirst << ' ' << dwCount;
    if (eKind == EChange::Effect) {
        // The effect is stored by its command, not its row, so a reordered table still finds it.
        // nEffect must be a valid row here.
        out << ' ' << g_aEffects[nEffect].pszCommand << ' ' << params.index() << ' '
            << ToHex(&params, sizeof params);
    }
    return out.str();
}

bool CChange::FromText(const std::string& strText, CChange& change) {
    std::istringstream in(strText);
    std::string strKind;
    std::uint64_t ullFirst = 0;
    std::uint64_t ullCount = 0;
    // Read in 64 bits so that a number beyond 32 bits, such as 4294967296, is refused rather than
    // cut down to 0.
    if (!(in >> strKind >> ullFirst >> ullCount) || ullFirst > UINT32_MAX ||
        ullCount > UINT32_MAX) {
        return false;
    }
    CChange result;
    result.dwFirst = static_cast<std::uint32_t>(ullFirst);
    result.dwCount = static_cast<std::uint32_t>(ullCount);
    for (EChange e : {EChange::Delete, EChange::Reverse, EChange::Effect, EChange::Recording,
                      EChange::Paste, EChange::Opaque}) {
        if (strKind == KindName(e)) {
            result.eKind = e;
        }
    }
    // A word that matched no kind left eKind as it was, and its name then differs from the word.
    if (strKind != KindName(result.eKind)) {
        return false;
    }
    if (result.eKind == EChange::Effect) {
        std::string strCommand;
        std::size_t iIndex = 0;
        std::string strHex;
        if (!(in >> strCommand >> iIndex >> strHex)) {
            return false;
        }
        for (int i = 0; i < kEffectCount; ++i) {
            if (strCommand == g_aEffects[i].pszCommand) {
                result.nEffect = i;
            }
        }
        // The raw bytes carry the index too, so it is compared after they are copied in: with the
        // index written in the text, and with the one this effect's defaults have. Parameters of
        // another effect's type are thus refused.
        if (result.nEffect < 0 || !FromHex(strHex, &result.params, sizeof result.params) ||
            result.params.index() != iIndex ||
            iIndex != g_aEffects[result.nEffect].defaults.index()) {
            return false;
        }
    }
    // Assigned only once everything has passed, so a refused text leaves the caller's change
    // untouched.
    change = result;
    return true;
}

} // namespace mirelo
