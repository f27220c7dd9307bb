// Little-endian values as RIFF files, WAV headers and PCM sample data store them, read and
// written byte by byte so that any address will do (odd offsets included) and the host's own
// byte order never matters; and the two PCM sample encodings: an 8-bit sample is an unsigned
// byte whose silence is 128, a 16-bit sample a signed little-endian value.
//
// Everything is inline: the readers sit in the inner loops of the renderers and the effects.
#pragma once

#include <cstdint>

namespace mirelo {

inline std::uint16_t ReadLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t ReadLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void WriteLe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void WriteLe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

// An 8-bit sample as a signed value, -128 to 127.
inline int DecodeSample8(const std::uint8_t* p) {
    return static_cast<int>(*p) - 128;
}

// A 16-bit sample, -32768 to 32767.
inline int DecodeSample16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(ReadLe16(p));
}

// One sample of either size, on its own scale (8 bits: -128 to 127).
inline int DecodeSample(const std::uint8_t* p, int nBits) {
    return nBits == 8 ? DecodeSample8(p) : DecodeSample16(p);
}

// The inverses, for a value already within the sample's range.
inline void EncodeSample8(std::uint8_t* p, int nValue) {
    *p = static_cast<std::uint8_t>(nValue + 128);
}

inline void EncodeSample16(std::uint8_t* p, int nValue) {
    WriteLe16(p, static_cast<std::uint16_t>(nValue));
}

} // namespace mirelo
