// Each effect routine of the effect table on a generated 10-minute sound at 44,100 Hz, 16-bit
// stereo and 8-bit mono, with the row's defaults (the document's arguments) over the whole sound;
// reports frames per second.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "effects/EffectTable.h"
#include "support/WavGen.h"

namespace {

constexpr std::int64_t kFrames = 44100LL * 600;

struct CBenchSound {
    std::string strPath;
    std::vector<std::uint8_t> aBlock;
};

// The sound is written once per format and reused by every benchmark.
const CBenchSound& Sound(int nBits, int nChannels) {
    static mirelo::test::CTempDir dir;
    static CBenchSound aSounds[2];
    CBenchSound& s = aSounds[nBits == 16 ? 0 : 1];
    if (s.strPath.empty()) {
        std::size_t iBytes = static_cast<std::size_t>(kFrames) * (nBits / 8) * nChannels;
        s.aBlock = mirelo::test::PatternBytes(iBytes, 7);
        s.strPath = dir.File(nBits == 16 ? "stereo16.wav" : "mono8.wav");
        mirelo::test::WriteFile(s.strPath,
                                mirelo::test::PcmWave(static_cast<std::uint16_t>(nChannels), 44100,
                                                      static_cast<std::uint16_t>(nBits), s.aBlock));
    }
    return s;
}

template <class TFn> void RunEffectBench(benchmark::State& state, TFn fn) {
    int nBits = static_cast<int>(state.range(0));
    int nChannels = nBits == 16 ? 2 : 1;
    const CBenchSound& sound = Sound(nBits, nChannels);
    std::vector<std::uint8_t> aBlock = sound.aBlock;
    for (auto _ : state) {
        if (fn(sound.strPath, aBlock.data(), 0, kFrames) != mirelo::EEffectResult::Ok) {
            state.SkipWithError("effect failed");
        }
        benchmark::DoNotOptimize(aBlock.data());
        benchmark::ClobberMemory();
    }
    state.counters["frames_per_second"] = benchmark::Counter(
        static_cast<double>(kFrames), benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(nBits == 16 ? "16-bit stereo" : "8-bit mono");
}

// Each row of the effect table with its defaults, as the document runs it.
void BM_Effect(benchmark::State& state, const mirelo::CEffectRow& effect) {
    RunEffectBench(state,
                   [&](const std::string& p, std::uint8_t* d, std::int64_t s, std::int64_t f) {
                       return effect.pfnApply(p, d, effect.defaults, s, f);
                   });
}

} // namespace

int main(int argc, char** argv) {
    for (const mirelo::CEffectRow& effect : mirelo::g_aEffects) {
        std::string strName = std::string("BM_") + effect.pszCommand;
        benchmark::RegisterBenchmark(strName.c_str(), BM_Effect, effect)
            ->Arg(16)
            ->Arg(8)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(1.0);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
