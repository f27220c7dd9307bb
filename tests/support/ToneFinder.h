// Finds a steady tone in recorded samples: the span where the level stands above a threshold,
// and the tone's frequency there from its zero crossings. Good enough to tell a 440 Hz tone
// from silence, noise or a wrong rate; not a spectrum analyser.
#pragma once

#include <cstdint>
#include <vector>

namespace mirelo::test {

struct CTone {
    double dSeconds = 0; // length of the loud span
    double dHertz = 0;   // frequency inside it
    double dPeak = 0;    // largest magnitude inside it, as a fraction of full scale
};

// Samples of one channel as fractions of full scale (-1 .. 1).
CTone FindTone(const std::vector<double>& aSamples, double dRate);

// One channel of PCM bytes (8-bit unsigned or 16-bit signed, interleaved).
std::vector<double> Channel(const std::uint8_t* pBytes, std::size_t iBytes, unsigned uBits,
                            unsigned nChannels, unsigned uChannel);

} // namespace mirelo::test
