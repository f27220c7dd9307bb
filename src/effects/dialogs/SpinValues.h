// How the effect dialogs turn member values into spin positions and field texts.
#pragma once

#include <cstdint>
#include <string>

#include "effects/SampleFormat.h"
#include "platform/Format.h"

namespace mirelo {

// A spin position carries 16 bits.
inline int SpinPos(int nValue) {
    return static_cast<std::int16_t>(nValue & 0xffff);
}
// value truncated, or value x 100 truncated, as a position.
inline int SpinPosOf(double dValue) {
    return SpinPos(TruncToInt(dValue));
}
inline int SpinPosOfHundredths(double dValue) {
    return SpinPos(TruncToInt(dValue * 100));
}

// "%d" and "%.2f" of a value, as the spins write their fields.
inline std::string IntFieldText(int nValue) {
    return FormatInt(nValue);
}
inline std::string IntFieldText(double dValue) {
    return FormatInt(TruncToInt(dValue));
}
inline std::string HundredthsFieldText(double dValue) {
    return FormatFixed(dValue, 2);
}

} // namespace mirelo
