/*
 * Builds WAV files in memory, byte by byte, and offers the temporary folders and file access to
 * use them from disk. The Put functions append single fields, FmtBody and FmtExtensibleBody make
 * the body of a format chunk, Chunk puts an identifier and a size in front of a body, and RiffWave
 * joins finished chunks under one header. A chunk's size can be declared apart from its real
 * length, so a header that does not fit its content can be made too. PcmWave, SavedWave and
 * MarkedWave are ready combinations of these.
 */
#include "support/WavGen.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace mirelo::test {

// Shifting makes the byte order independent of the machine: 0x1234 is stored as 34 12.
void PutLe16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutLe32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// The parameter type accepts only four characters and a terminator, which is not written. A
// shorter identifier needs its blanks, as in "fmt ".
void PutId(Bytes& out, const char (&szId)[5]) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(szId[i]));
    }
}

Bytes FmtBody(std::uint16_t wTag, std::uint16_t nChannels, std::uint32_t dwRate,
              std::uint16_t wBits, std::size_t iBodySize) {
    Bytes b;
    PutLe16(b, wTag);
    PutLe16(b, nChannels);
    PutLe32(b, dwRate);
    // Bytes per second, then bytes per frame: 44100 Hz, 2 channels and 16 bits give 176400 and 4.
    PutLe32(b, dwRate * nChannels * wBits / 8);
    PutLe16(b, static_cast<std::uint16_t>(nChannels * wBits / 8));
    PutLe16(b, wBits);
    // The fields above fill 16 bytes. A smaller size cuts the end off, so 14 loses the bit depth,
    // and a larger one appends zeros.
    b.resize(iBodySize < 16 ? iBodySize : std::max<std::size_t>(iBodySize, 16), 0);
    return b;
}

// A GUID in its stored form: a 32-bit and two 16-bit fields in little-endian order, then eight
// single bytes. Only the first field varies, and in WAV files it carries the format tag, such as 1
// for PCM.
Bytes SubFormat(std::uint32_t dwData1) {
    Bytes b;
    PutLe32(b, dwData1);
    PutLe16(b, 0x0000);
    PutLe16(b, 0x0010);
    for (std::uint8_t v :
         std::initializer_list<std::uint8_t>{0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}) {
        b.push_back(v);
    }
    return b;
}

Bytes FmtExtensibleBody(std::uint16_t nChannels, std::uint32_t dwRate, std::uint16_t wBits,
                        std::uint16_t wValidBits, std::uint32_t dwChannelMask,
                        const Bytes& subFormat, std::uint16_t wCbSize) {
    Bytes b = FmtBody(0xFFFE, nChannels, dwRate, wBits);
    // With a 16-byte subFormat the extension adds 2 + 2 + 4 + 16 = 24 bytes. wCbSize is written as
    // given and not worked out from that length.
    PutLe16(b, wCbSize);
    PutLe16(b, wValidBits);
    PutLe32(b, dwChannelMask);
    b.insert(b.end(), subFormat.begin(), subFormat.end());
    return b;
}

Bytes Chunk(const char (&szId)[5], const Bytes& body, bool bPad, std::int64_t llDeclaredSize) {
    Bytes c;
    PutId(c, szId);
    // Any negative value asks for the real length. The wider signed type leaves every 32-bit size,
    // 0 and 0xFFFFFFFF included, free to be declared.
    PutLe32(c, llDeclaredSize < 0 ? static_cast<std::uint32_t>(body.size())
                                  : static_cast<std::uint32_t>(llDeclaredSize));
    c.insert(c.end(), body.begin(), body.end());
    // The pad byte brings the next chunk to an even offset and is not counted in the size: a
    // padded body of 3 bytes declares 3 and takes 8 + 3 + 1 = 12.
    if (bPad && (body.size() & 1u)) {
        c.push_back(0);
    }
    return c;
}

Bytes RiffWave(const std::vector<Bytes>& aChunks) {
    Bytes inner;
    PutId(inner, "WAVE");
    for (const Bytes& c : aChunks) {
        inner.insert(inner.end(), c.begin(), c.end());
    }
    Bytes out;
    PutId(out, "RIFF");
    // The size covers "WAVE" and the chunks but not the 8 bytes of "RIFF" and the size itself, so
    // an empty list gives 4.
    PutLe32(out, static_cast<std::uint32_t>(inner.size()));
    out.insert(out.end(), inner.begin(), inner.end());
    return out;
}

Bytes PcmWave(std::uint16_t nChannels, std::uint32_t dwRate, std::uint16_t wBits,
              const Bytes& data) {
    return RiffWave({Chunk("fmt ", FmtBody(1, nChannels, dwRate, wBits)), Chunk("data", data)});
}

Bytes SavedWave(std::uint16_t nChannels, std::uint32_t dwRate, std::uint16_t wBits,
                const Bytes& data) {
    return RiffWave(
        {Chunk("fmt ", FmtBody(1, nChannels, dwRate, wBits)), Chunk("data", data, true)});
}

// Puts chunks of several kinds before and after the samples, with the cue positions, region
// length, loop and frame count taken from marks. The bodies of bext and xtra are odd in length, so
// they depend on the pad byte.
Bytes MarkedWave(std::uint16_t nChannels, std::uint32_t dwRate, std::uint16_t wBits,
                 const Bytes& data, const CMarks& marks) {
    Bytes info;
    PutId(info, "INFO");
    Bytes title = Chunk("INAM", Bytes{'I', 'n', 't', 'e', 'r', 'v', 'i', 'e', 'w', 0}, true);
    info.insert(info.end(), title.begin(), title.end());
    Bytes cue;
    // The count must match the entries that follow, each 24 bytes long, which makes a body of 4 +
    // 3 * 24 = 76 bytes. The entries are numbered 1 to 3, and labl and ltxt below refer to them by
    // number.
    PutLe32(cue, 3);
    for (std::uint32_t i = 0; i < 3; ++i) {
        PutLe32(cue, i + 1);           // name
        PutLe32(cue, marks.adwCue[i]); // position
        PutId(cue, "data");
        PutLe32(cue, 0);               // chunk start
        PutLe32(cue, 0);               // block start
        PutLe32(cue, marks.adwCue[i]); // sample offset
    }
    Bytes adtl;
    PutId(adtl, "adtl");
    Bytes labl;
    // The label belongs to cue point 1. With its number, five letters and the closing zero the
    // body is 10 bytes, so it needs no padding.
    PutLe32(labl, 1);
    for (char c : std::string("intro")) {
        labl.push_back(static_cast<std::uint8_t>(c));
    }
    labl.push_back(0);
    Bytes ltxt;
    // Gives cue point 2 a length, which turns the point into a region.
    PutLe32(ltxt, 2);
    PutLe32(ltxt, marks.dwRegion);
    PutId(ltxt, "rgn ");
    PutLe16(ltxt, 0);
    PutLe16(ltxt, 0);
    PutLe16(ltxt, 0);
    PutLe16(ltxt, 0);
    for (const Bytes& sub : {Chunk("labl", labl), Chunk("ltxt", ltxt)}) {
        adtl.insert(adtl.end(), sub.begin(), sub.end());
    }
    Bytes smpl;
    // The eighth of these nine fields is the number of loops, 1, and has to agree with the single
    // record of six fields written after them.
    for (std::uint32_t v : {0u, 0u, 22675u, 60u, 0u, 0u, 0u, 1u, 0u}) {
        PutLe32(smpl, v);
    }
    for (std::uint32_t v : {7u, 0u, marks.dwLoopStart, marks.dwLoopEnd, 0u, 0u}) {
        PutLe32(smpl, v);
    }
    Bytes fact;
    PutLe32(fact, marks.dwFactFrames);
    return RiffWave({Chunk("fmt ", FmtBody(1, nChannels, dwRate, wBits)), Chunk("LIST", info),
                     Chunk("bext", Bytes{1, 2, 3}, true), Chunk("cue ", cue), Chunk("LIST", adtl),
                     Chunk("smpl", smpl), Chunk("fact", fact), Chunk("data", data, true),
                     Chunk("xtra", Bytes{9, 8, 7, 6, 5}, true),
                     Chunk("id3 ", Bytes{'I', 'D', '3', 4})});
}

Bytes Samples16(const std::vector<std::int16_t>& aSamples) {
    Bytes b;
    for (std::int16_t s : aSamples) {
        PutLe16(b, static_cast<std::uint16_t>(s));
    }
    return b;
}

Bytes PatternBytes(std::size_t iBytes, std::uint32_t dwSeed) {
    Bytes b(iBytes);
    std::uint32_t x = dwSeed * 2654435761u + 1;
    for (auto& v : b) {
        // The arithmetic wraps at 32 bits, so a seed gives the same bytes on every machine, and a
        // shorter pattern is the beginning of a longer one. The top byte is used because the low
        // bits of such a generator repeat after short periods.
        x = x * 1664525u + 1013904223u;
        v = static_cast<std::uint8_t>(x >> 24);
    }
    return b;
}

void WriteFile(const std::string& strPath, const Bytes& bytes) {
    std::ofstream f(strPath, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one check covers it as well.
    if (!f) {
        throw std::runtime_error("cannot write " + strPath);
    }
}

// A file that cannot be opened gives an empty result and no exception, so a caller cannot tell it
// from an empty file.
Bytes ReadFile(const std::string& strPath) {
    std::ifstream f(strPath, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::string ReadText(const std::string& strPath) {
    std::ifstream f(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

CTempDir::CTempDir() {
    std::string strTemplate =
        (std::filesystem::temp_directory_path() / "mirelo-test-XXXXXX").string();
    // mkdtemp replaces the six X in place, so strTemplate holds the folder's real name afterwards.
    if (mkdtemp(strTemplate.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_strPath = strTemplate;
}

CTempDir::~CTempDir() {
    std::error_code ec;
    // The owner's rights are added back before the removal, because a folder that a test has made
    // unreadable or read-only could not be listed or emptied.
    std::filesystem::permissions(m_strPath, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    for (auto& entry : std::filesystem::recursive_directory_iterator(m_strPath, ec)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(m_strPath, ec);
}

} // namespace mirelo::test
