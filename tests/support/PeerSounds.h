// Sound files made at test time by other programs (sox, ffmpeg, flac), in each of the formats
// the editor reads through the sound-file library, and what sox makes of them at 16 bits
// without dither: the expected samples of a conversion.
#pragma once

#include <string>
#include <vector>

#include "support/WavGen.h"

namespace mirelo::test {

struct CPeerSound {
    const char* pszName;
    const char* pszFile; // the file's name in the test's folder
    // The program and its arguments that make it; "OUT" stands for the file's path.
    std::vector<std::string> aMake;
    unsigned nChannels;
    unsigned uBits; // the stored bits; 0 for a lossy encoding
    bool bConverted;
    // The most a converted sample may differ from the reference: lossy decoders differ by a
    // step in the last bit.
    int nTolerance;
    // The words the editor names the format with.
    const char* pszFormat;
};

// Every format of the table, each a quarter second or more of noise and tones at full scale.
const std::vector<CPeerSound>& PeerSounds();

// Makes the file in dir; its path, or empty (with strWhy) when the peer failed.
std::string MakePeerSound(const CTempDir& dir, const CPeerSound& sound, std::string& strWhy);

// The samples sox -D writes of the file at 16 bits (8 bits, unsigned, for an 8-bit source), as
// the bytes of a WAV data chunk; an MP3 is decoded to float by ffmpeg first. Empty on failure.
Bytes PeerSamples(const CTempDir& dir, const std::string& strPath, unsigned uOutputBits);

// The largest difference of two 16-bit little-endian sample streams of the same length; -1
// when their lengths differ.
int LargestDifference(const Bytes& a, const Bytes& b);

} // namespace mirelo::test
