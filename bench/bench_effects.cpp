// Each effect routine on a generated 10-minute sound at 44,100 Hz, 16-bit stereo and 8-bit
// mono, with the document's arguments over the whole sound; reports frames per second.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "effects/Effects.h"
#include "support/WavGen.h"

namespace {

// Ten minutes at 44,100 Hz make 26,460,000 frames: 105,840,000 bytes as 16-bit stereo, 26,460,000
// as 8-bit mono.
constexpr std::int64_t kFrames = 44100LL * 600;

// The same samples in two forms: a WAV file that is passed to an effect by path, and the raw bytes
// its block starts from.
struct CBenchSound {
    std::string strPath;
    std::vector<std::uint8_t> block;
};

// The sound is written once per format and reused by every benchmark.
const CBenchSound& Sound(int nBits, int nChannels) {
    static mirelo::test::CTempDir dir;
    static CBenchSound aSounds[2];
    // The slot depends on nBits alone, so a bit depth must always come with the same channel
    // count; otherwise the sound made first would be returned for both.
    CBenchSound& s = aSounds[nBits == 16 ? 0 : 1];
    // An empty path marks a slot not yet filled.
    if (s.strPath.empty()) {
        std::size_t nBytes = static_cast<std::size_t>(kFrames) * (nBits / 8) * nChannels;
        s.block = mirelo::test::PatternBytes(nBytes, 7);
        s.strPath = dir.File(nBits == 16 ? "stereo16.wav" : "mono8.wav");
        mirelo::test::WriteFile(s.strPath,
                                mirelo::test::PcmWave(static_cast<std::uint16_t>(nChannels), 44100,
                                                      static_cast<std::uint16_t>(nBits), s.block));
    }
    return s;
}

// The benchmark's argument is the bit depth, and the channel count follows from it. The library
// may call a benchmark several times while it settles the iteration count, so the sound is fetched
// from the cache, before timing starts.
template <class TFn> void RunEffectBench(benchmark::State& state, TFn fn) {
    int nBits = static_cast<int>(state.range(0));
    int nChannels = nBits == 16 ? 2 : 1;
    const CBenchSound& sound = Sound(nBits, nChannels);
    // The effect gets a writable pointer, so it works on a copy and the cached sound stays as
    // generated. The copy is made once, outside the timed loop; later iterations go on with the
    // block as the previous one left it.
    std::vector<std::uint8_t> block = sound.block;
    for (auto _ : state) {
        int nResult = fn(sound.strPath, block.data(), 0, kFrames);
        if (nResult != 0) {
            state.SkipWithError("effect failed");
        }
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    // The library multiplies the value by the iterations and divides by the time: 10 iterations in
    // 2 seconds give 132,300,000 frames per second.
    state.counters["frames_per_second"] = benchmark::Counter(
        static_cast<double>(kFrames), benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(nBits == 16 ? "16-bit stereo" : "8-bit mono");
}

// The lambda fixes the effect's own settings and leaves open the four arguments that
// RunEffectBench supplies.
void BM_Echo(benchmark::State& state) {
    RunEffectBench(state,
                   [](const std::string& p, std::uint8_t* d, std::int64_t s, std::int64_t f) {
                       return mirelo::ApplyEcho(p, d, 100.0, 50.0, 1.0, 0.8, 0.6, 5, 0, 0, s, f);
                   });
}
void BM_Vibrato(benchmark::State& state) {
    RunEffectBench(state,
                   [](const std::string& p, std::uint8_t* d, std::int64_t s, std::int64_t f) {
                       return mirelo::ApplyVibrato(p, d, 50, 3.0, 0, 0, s, f);
                   });
}
void BM_Chorus(benchmark::State& state) {
    RunEffectBench(state,
                   [](const std::string& p, std::uint8_t* d, std::int64_t s, std::int64_t f) {
                       return mirelo::ApplyChorus(p, d, 1.1, 100, 100, 1.0, 0.5, 0, s, f);
                   });
}
void BM_Tremolo(benchmark::State& state) {
    RunEffectBench(state,
                   [](const std::string& p, std::uint8_t* d, std::int64_t s, std::int64_t f) {
                       return mirelo::ApplyTremolo(p, d, 3.0, 0.5, 0, s, f);
                   });
}
void BM_VoiceChanger(benchmark::State& state) {
    RunEffectBench(state,
                   [](const std::string& p, std::uint8_t* d, std::int64_t s, std::int64_t f) {
                       return mirelo::ApplyVoiceChanger(p, d, 1.1, 100, 100, 0, s, f);
                   });
}

} // namespace

// Rates are based on wall-clock time, over at least one second of iterations per format.
BENCHMARK(BM_Echo)->Arg(16)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_Vibrato)->Arg(16)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_Chorus)->Arg(16)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_Tremolo)->Arg(16)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_VoiceChanger)
    ->Arg(16)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

BENCHMARK_MAIN();
