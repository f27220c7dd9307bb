// Deterministic WAV fixtures made in code: a RIFF builder that can produce well-formed files
// and the malformed ones the readers must refuse (odd sizes, long format chunks, chunks in the
// wrong order, truncated data), and sample generators.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mirelo::test {

using Bytes = std::vector<std::uint8_t>;

void PutLe16(Bytes& out, std::uint16_t v);
void PutLe32(Bytes& out, std::uint32_t v);
void PutId(Bytes& out, const char (&szId)[5]);

// A "fmt " body of 16 bytes (or longer, padded with zeros) for the given format; the average
// byte rate and block alignment are computed unless given.
Bytes FmtBody(std::uint16_t wTag, std::uint16_t nChannels, std::uint32_t dwRate,
              std::uint16_t wBits, std::size_t iBodySize = 16);

// The 16 bytes of the sub-format identifier {dwData1-0000-0010-8000-00aa00389b71}, in the order
// a file stores them: 1 is KSDATAFORMAT_SUBTYPE_PCM, 3 KSDATAFORMAT_SUBTYPE_IEEE_FLOAT.
Bytes SubFormat(std::uint32_t dwData1);

// A WAVE_FORMAT_EXTENSIBLE "fmt " body of 40 bytes: FmtBody's fields with the tag 0xFFFE, then
// the extension's size, the valid bits per sample, the channel mask and the sub-format.
Bytes FmtExtensibleBody(std::uint16_t nChannels, std::uint32_t dwRate, std::uint16_t wBits,
                        std::uint16_t wValidBits, std::uint32_t dwChannelMask,
                        const Bytes& subFormat, std::uint16_t wCbSize = 22);

// One chunk: identifier, size (the body's, unless llDeclaredSize is given) and body, with a pad
// byte after an odd body when bPad is set.
Bytes Chunk(const char (&szId)[5], const Bytes& body, bool bPad = false,
            std::int64_t llDeclaredSize = -1);

// "RIFF", size, "WAVE" and the given chunks, in order.
Bytes RiffWave(const std::vector<Bytes>& aChunks);

// The usual file: RIFF WAVE with a 16-byte PCM fmt chunk and the data chunk.
Bytes PcmWave(std::uint16_t nChannels, std::uint32_t dwRate, std::uint16_t wBits,
              const Bytes& data);

// The file a save writes of a sound without other chunks: PcmWave, with the pad byte that
// follows an odd data chunk (and is counted by the RIFF size).
Bytes SavedWave(std::uint16_t nChannels, std::uint32_t dwRate, std::uint16_t wBits,
                const Bytes& data);

// The positions a marked file's chunks hold (see MarkedWave), in frames.
struct CMarks {
    std::uint32_t adwCue[3];   // cue points 1, 2 and 3
    std::uint32_t dwRegion;    // the length of the region that starts at cue point 2
    std::uint32_t dwLoopStart; // the sampler loop
    std::uint32_t dwLoopEnd;
    std::uint32_t dwFactFrames;
};

// A file as a field recorder and a tagger leave it: before the data a LIST/INFO with the title
// "Interview" (INAM), an odd bext (3 bytes and its pad byte), a cue chunk with points 1, 2, 3
// in the data chunk, a LIST/adtl labelling point 1 "intro" and making point 2 a region (ltxt),
// a smpl with one loop and a fact; behind the data an odd chunk of another program ("xtra",
// 5 bytes and its pad byte) and an id3 chunk. The data is padded when odd.
Bytes MarkedWave(std::uint16_t nChannels, std::uint32_t dwRate, std::uint16_t wBits,
                 const Bytes& data, const CMarks& marks);

// 16-bit samples as little-endian bytes.
Bytes Samples16(const std::vector<std::int16_t>& aSamples);
// Samples whose values follow a simple deterministic pattern (for round trips).
Bytes PatternBytes(std::size_t iBytes, std::uint32_t dwSeed);

void WriteFile(const std::string& strPath, const Bytes& bytes);
Bytes ReadFile(const std::string& strPath);
// The whole file as text, empty when it cannot be read (a log not yet written).
std::string ReadText(const std::string& strPath);

// A fresh empty folder under the system's temporary folder, removed with its contents when the
// object is destroyed.
class CTempDir {
public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;
    const std::string& Path() const { return m_strPath; }
    std::string File(const std::string& strName) const { return m_strPath + "/" + strName; }

private:
    std::string m_strPath;
};

} // namespace mirelo::test
