// Sound files other than the editor's own 8- and 16-bit PCM WAV (24- and 32-bit PCM, float,
// EXTENSIBLE, RF64, W64, AIFF, FLAC, Ogg Vorbis and Opus, MP3), read through libsndfile and
// handed over as the editor's samples: 8-bit sources as unsigned 8-bit bytes, all others as
// 16-bit little-endian frames.
//
// The conversion is exact and reproducible, without dither: an integer sample v of b > 16 bits
// becomes floor(v / 2^(b-16) + 1/2), its top clipped to 32767; a float sample f (and what a
// lossy decoder yields) becomes floor(f * 32768 + 1/2), clipped to -32768..32767; 8- and
// 16-bit integer samples are taken as they are.
//
// Open describes the file without reading its sound; Read then converts frames in order, as
// many as asked, so that a caller streams the whole file through a small buffer. Nothing of the
// library shows in this interface; it is loaded at the first Open (a program that reads only
// the editor's own WAV files never maps it), and without it Open returns false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace mirelo {

// How a file's samples are stored.
enum class ESoundEncoding {
    Pcm,   // integer samples in a WAV, RF64, W64 or AIFF file
    Float, // 32- or 64-bit floating point samples
    Flac,
    Vorbis,
    Opus,
    Mp3,
    Other,
};

struct CSoundFileInfo {
    std::uint64_t ullFrames = 0;
    std::uint32_t nSamplesPerSec = 0;
    unsigned nChannels = 0;
    // The stored sample width; 0 for a lossy encoding, which has none.
    unsigned uBits = 0;
    ESoundEncoding eEncoding = ESoundEncoding::Other;
    // A WAV, WAVEX or RF64 file (not W64, AIFF, FLAC, ...).
    bool bWaveFile = false;
    // A RIFF WAVE file (WAV or WAVEX, not RF64): the container of the editor's own files.
    bool bRiffWave = false;

    // The width of the samples handed over: 8 for an 8-bit integer source, 16 for all others.
    unsigned GetOutputBits() const { return uBits == 8 && !IsLossyOrFloat() ? 8u : 16u; }
    // Whether the handed-over samples differ from the stored ones: more than 16 bits, float
    // or lossy.
    bool NeedsConversion() const { return IsLossyOrFloat() || uBits > 16; }
    // A file of the editor's own reader (8- or 16-bit PCM, mono or stereo, in RIFF WAVE): its
    // refusal of such a file is the verdict, whatever the library would make of it.
    bool IsOwnReadersFormat() const {
        return bRiffWave && eEncoding == ESoundEncoding::Pcm && uBits <= 16 && nChannels <= 2;
    }
    bool IsLossyOrFloat() const {
        return eEncoding == ESoundEncoding::Float || eEncoding == ESoundEncoding::Vorbis ||
               eEncoding == ESoundEncoding::Opus || eEncoding == ESoundEncoding::Mp3;
    }
};

// One sample of the conversion: an integer sample scaled to 32 bits (v * 2^(32-b)), and a
// float sample.
constexpr std::int16_t ConvertIntSample(std::int32_t nSample) {
    std::int64_t n = (static_cast<std::int64_t>(nSample) + 32768) >> 16;
    return static_cast<std::int16_t>(n > 32767 ? 32767 : n);
}
std::int16_t ConvertFloatSample(double dSample);

class CSoundFileReader {
public:
    CSoundFileReader();
    ~CSoundFileReader();
    CSoundFileReader(const CSoundFileReader&) = delete;
    CSoundFileReader& operator=(const CSoundFileReader&) = delete;

    // False when the library does not recognise the file as sound (or it cannot be opened).
    bool Open(const std::string& strPath);
    const CSoundFileInfo& GetInfo() const { return m_info; }
    // Converts up to nFrames of the next frames into pOut (GetOutputBits() / 8 * nChannels
    // bytes a frame); the frames converted, fewer only at the end or on a read error.
    std::size_t Read(std::uint8_t* pOut, std::size_t iFrames);
    // After a short Read: whether the file failed (rather than ended).
    bool HasFailed() const { return m_bFailed; }

private:
    struct CState;
    std::unique_ptr<CState> m_pState;
    CSoundFileInfo m_info;
    bool m_bFailed = false;
};

} // namespace mirelo
