// The chunks of a WAV file other than "fmt " and "data", kept with the sound so that a save
// writes them back: a title and artist (LIST/INFO), markers and regions (cue, LIST/adtl), loops
// (smpl), fact, bext, iXML and the chunks of programs unknown here, byte for byte, in their
// file order, each before or after the data as it was.
//
// The chunks are held as a file holds them (header, body, pad byte), in one block for those
// before the data and one for those after, so that millions of small chunks cost their bytes and
// nothing more. A delete of frames moves what names frames: cue points (a point inside the
// frames deleted moves to where they were), sampler loops' starts and ends, the length of a
// labelled region (LIST/adtl ltxt, which starts at its cue point) and fact's frame count; an
// insert of frames moves them the other way.
// Nothing else changes a chunk. A cue point's frame is its sample offset in the data chunk, or
// its position when it names another chunk.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mirelo {

class CWaveChunks {
public:
    enum class EPlace { BeforeData, AfterData };

    struct CCuePoint {
        std::uint32_t dwName = 0;
        std::uint32_t dwFrame = 0;
        std::string strLabel; // the adtl label naming the point; empty when none does
    };

    void Clear();
    bool IsEmpty() const { return m_aBefore.empty() && m_aAfter.empty(); }
    // Appends a chunk with a body of cksize bytes, followed by a 0 pad byte when cksize is odd,
    // and returns where its body (and pad byte) go, for the caller to fill. Throws
    // std::bad_alloc when the memory cannot be had.
    std::uint8_t* Append(EPlace ePlace, std::uint32_t dwCkid, std::uint32_t dwCksize);

    // The chunks of a place as a file holds them.
    const std::vector<std::uint8_t>& GetBytes(EPlace ePlace) const;
    std::uint64_t GetByteCount() const { return m_aBefore.size() + m_aAfter.size(); }
    // Each chunk's identifier and size, in file order.
    void ForEach(const std::function<void(std::uint32_t dwCkid, std::uint32_t dwCksize)>& fn) const;
    std::vector<CCuePoint> GetCuePoints() const;

    // After frames [dwFirst, dwFirst + dwCount) were removed from the sound, which now has
    // dwFrames.
    void DeleteFrames(std::uint32_t dwFirst, std::uint32_t dwCount, std::uint32_t dwFrames);
    // After dwCount frames were put in at dwFirst, the sound now having dwFrames: what names a
    // frame at or after dwFirst moves with the frames that were there, and a labelled region
    // that held dwFirst inside it grows by the frames put in.
    void InsertFrames(std::uint32_t dwFirst, std::uint32_t dwCount, std::uint32_t dwFrames);

private:
    // After a change of the sound's length (now dwFrames frames): each labelled region gets the
    // length fnLength gives from where its cue point stood before and its length, and every
    // field that names a frame goes through fnField.
    void MoveFrames(std::uint32_t dwFrames,
                    const std::function<std::uint64_t(std::uint64_t ullRegion,
                                                      std::uint64_t ullLength)>& fnLength,
                    const std::function<void(std::uint8_t* pField)>& fnField);

    std::vector<std::uint8_t> m_aBefore;
    std::vector<std::uint8_t> m_aAfter;
};

} // namespace mirelo
