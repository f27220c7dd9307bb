// The four sample formats the effects handle, as compile-time types, so that the per-frame
// decoding and encoding of an effect's inner loop needs neither a switch nor a virtual call.
// A frame crosses the effects as a (left, right) pair on the 16-bit scale: 16-bit samples as
// they are, 8-bit samples as (b - 128) * 256, a mono frame as the same value twice.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/ByteOrder.h"

namespace mirelo {

struct CStereoFrame {
    int nLeft;
    int nRight;
};

// Bytes of sample data one window of the stream holds, whatever the format.
constexpr std::int64_t kWindowBytes = 409600;

template <int Bits, int Channels> struct TSampleFormat {
    static constexpr int kBits = Bits;
    static constexpr int kChannels = Channels;
    static constexpr int kFrameBytes = Bits / 8 * Channels;
    static constexpr std::int64_t kWindowFrames = kWindowBytes / kFrameBytes;

    static CStereoFrame Decode(const std::uint8_t* p) {
        if constexpr (Bits == 16) {
            int nLeft = DecodeSample16(p);
            if constexpr (Channels == 2) {
                return {nLeft, DecodeSample16(p + 2)};
            } else {
                return {nLeft, nLeft};
            }
        } else {
            int nLeft = DecodeSample8(p) * 256;
            if constexpr (Channels == 2) {
                return {nLeft, DecodeSample8(p + 1) * 256};
            } else {
                return {nLeft, nLeft};
            }
        }
    }

    // Both values already saturated to the 16-bit range.
    static void Encode(std::uint8_t* p, int nLeft, int nRight) {
        if constexpr (Bits == 16) {
            if constexpr (Channels == 2) {
                EncodeSample16(p, nLeft);
                EncodeSample16(p + 2, nRight);
            } else {
                EncodeSample16(p, (nLeft + nRight) / 2);
            }
        } else {
            if constexpr (Channels == 2) {
                EncodeSample8(p, nLeft >> 8);
                EncodeSample8(p + 1, nRight >> 8);
            } else {
                EncodeSample8(p, ((nLeft + nRight) / 2) >> 8);
            }
        }
    }
};

using CStereo16 = TSampleFormat<16, 2>;
using CMono16 = TSampleFormat<16, 1>;
using CStereo8 = TSampleFormat<8, 2>;
using CMono8 = TSampleFormat<8, 1>;

// Calls fn with the format type of (bits, channels); false for a format the effects do not
// handle.
template <class TFn> bool WithSampleFormat(int nBits, int nChannels, TFn&& fn) {
    if (nBits == 16 && nChannels == 2) {
        fn(CStereo16{});
    } else if (nBits == 16 && nChannels == 1) {
        fn(CMono16{});
    } else if (nBits == 8 && nChannels == 2) {
        fn(CStereo8{});
    } else if (nBits == 8 && nChannels == 1) {
        fn(CMono8{});
    } else {
        return false;
    }
    return true;
}

// Calls fn.template operator()<nMode>() with the channel mode as a constant: 0 and 3 both
// channels, 1 the left only, 2 the right only, 4 for any other value (the sound passes
// unchanged). Where an effect gives 0 and 3 the same meaning, bThreeIsZero compiles one loop
// for both.
template <bool bThreeIsZero, class TFn> void WithChannelMode(int nMode, TFn&& fn) {
    switch (nMode) {
    case 0:
        fn.template operator()<0>();
        break;
    case 1:
        fn.template operator()<1>();
        break;
    case 2:
        fn.template operator()<2>();
        break;
    case 3:
        fn.template operator()<bThreeIsZero ? 0 : 3>();
        break;
    default:
        fn.template operator()<4>();
        break;
    }
}

inline int Saturate16(std::int64_t llValue) {
    return llValue < -32768 ? -32768 : (llValue > 32767 ? 32767 : static_cast<int>(llValue));
}

// A fractional value truncated toward zero to a 32-bit integer. Values beyond the 32-bit range
// (only reachable with typed parameters far outside the dialogs' ranges) stop at its ends, and
// a value that is not a number gives 0, so that they saturate sensibly instead of wrapping.
inline int TruncToInt(double dValue) {
    if (!(dValue == dValue)) {
        return 0;
    }
    if (dValue <= -2147483648.0) {
        return std::numeric_limits<int>::min();
    }
    if (dValue >= 2147483647.0) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(dValue);
}

// The same for frame positions and counts, which are 64-bit.
inline std::int64_t TruncToInt64(double dValue) {
    constexpr double kLimit = 4.0e18;
    if (!(dValue == dValue)) {
        return 0;
    }
    if (dValue <= -kLimit) {
        return static_cast<std::int64_t>(-kLimit);
    }
    if (dValue >= kLimit) {
        return static_cast<std::int64_t>(kLimit);
    }
    return static_cast<std::int64_t>(dValue);
}

} // namespace mirelo
