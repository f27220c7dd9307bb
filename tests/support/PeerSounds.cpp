/*
 * Holds a table of sox and ffmpeg command lines, runs one of them to make a sound file in a test's
 * folder, and has sox turn that file into raw samples to compare with. Each command carries the
 * word OUT in place of the path, and RunMade puts the real path in just before the run, so the
 * table is built once and serves any folder. The path that MakePeerSound returns goes to
 * PeerSamples, and LargestDifference compares two such sample streams.
 */
#include "support/PeerSounds.h"

#include <cstdlib>

#include "support/Subprocess.h"

namespace mirelo::test {

namespace {

// Full paths, because RunProgram starts programs with posix_spawn, which does not search PATH.
const std::string kSox = "/usr/bin/sox";
const std::string kFfmpeg = "/usr/bin/ffmpeg";

// sox's synthesised mono source: noise up to just below full scale.
std::vector<std::string> SoxSynth(std::vector<std::string> aFormat,
                                  const char* pszSeconds = "0.5") {
    std::vector<std::string> aArgs = {kSox, "-n"};
    aArgs.insert(aArgs.end(), aFormat.begin(), aFormat.end());
    // sox applies format options to the file name that follows them, so aFormat has to come before
    // OUT. The -n after gain normalises the peak to -0.01 dB, about 0.999 of full scale.
    aArgs.insert(aArgs.end(), {"OUT", "synth", pszSeconds, "whitenoise", "gain", "-n", "-0.01"});
    return aArgs;
}

// A tone in the left channel, noise in the right.
std::vector<std::string> SoxStereo(std::vector<std::string> aFormat) {
    // synth deals its wave types out to the channels in order, so the -c 2 before OUT and the two
    // waves after it belong together.
    std::vector<std::string> aArgs = {kSox, "-n"};
    aArgs.insert(aArgs.end(), aFormat.begin(), aFormat.end());
    aArgs.insert(aArgs.end(), {"-c", "2", "OUT", "synth", "0.5", "sine", "440", "whitenoise"});
    return aArgs;
}

std::vector<std::string> Ffmpeg(const char* pszCodec, std::vector<std::string> aExtra = {}) {
    // The noise has a fixed seed (s=7). What stands before -i describes the input, and the rest,
    // aExtra included, must stay before OUT to apply to the output.
    std::vector<std::string> aArgs = {
        kFfmpeg, "-loglevel", "error", "-y",
        "-f",    "lavfi",     "-i",    "anoisesrc=d=0.5:a=1:r=44100:s=7",
        "-ac",   "2",         "-c:a",  pszCodec};
    aArgs.insert(aArgs.end(), aExtra.begin(), aExtra.end());
    aArgs.push_back("OUT");
    return aArgs;
}

CRunResult RunMade(std::vector<std::string> aArgs, const std::string& strOut) {
    for (std::string& a : aArgs) {
        if (a == "OUT") {
            a = strOut;
        }
    }
    // RunProgram puts the program's name in front of the arguments itself, so it is taken out of
    // the list here.
    std::string strProgram = aArgs.front();
    aArgs.erase(aArgs.begin());
    return RunProgram(strProgram, aArgs);
}

} // namespace

const std::vector<CPeerSound>& PeerSounds() {
    // The wavpcm type makes sox write the plain fmt chunk for formats where it would otherwise
    // choose the extensible one; the rows named Extensible come from ffmpeg. The two lossy rows,
    // Mp3 and OggVorbis, have 0 bits and a tolerance of 1, while the others allow no difference.
    static const std::vector<CPeerSound> aSounds = {
        {"Pcm24", "s24.wav", SoxSynth({"-r", "48000", "-b", "24", "-t", "wavpcm"}), 1, 24, true, 0,
         "24 ビット PCM"},
        {"Pcm24Extensible", "s24x.wav", Ffmpeg("pcm_s24le"), 2, 24, true, 0, "24 ビット PCM"},
        {"Pcm32", "s32.wav", SoxStereo({"-r", "44100", "-b", "32"}), 2, 32, true, 0,
         "32 ビット PCM"},
        {"Float32", "f32.wav",
         SoxSynth({"-r", "44100", "-e", "floating-point", "-b", "32", "-t", "wavpcm"}), 1, 32, true,
         0, "32 ビット浮動小数点"},
        {"Float32Extensible", "f32x.wav", Ffmpeg("pcm_f32le"), 2, 32, true, 0,
         "32 ビット浮動小数点"},
        {"Float64", "f64.wav",
         SoxSynth({"-r", "22050", "-e", "floating-point", "-b", "64", "-t", "wavpcm"}), 1, 64, true,
         0, "64 ビット浮動小数点"},
        {"Float64Extensible", "f64x.wav", Ffmpeg("pcm_f64le"), 2, 64, true, 0,
         "64 ビット浮動小数点"},
        {"Rf64Pcm16", "rf16.wav", Ffmpeg("pcm_s16le", {"-rf64", "always"}), 2, 16, false, 0,
         "16 ビット PCM"},
        {"Flac16", "f16.flac", SoxStereo({"-r", "44100", "-b", "16"}), 2, 16, false, 0,
         "16 ビット FLAC"},
        {"Flac24", "f24.flac", SoxSynth({"-r", "96000", "-b", "24"}), 1, 24, true, 0,
         "24 ビット FLAC"},
        {"Aiff16", "a16.aiff", SoxStereo({"-r", "32000", "-b", "16"}), 2, 16, false, 0,
         "16 ビット PCM"},
        {"Aiff8", "a8.aiff", SoxSynth({"-r", "8000", "-b", "8"}), 1, 8, false, 0, "8 ビット PCM"},
        {"Mp3", "m.mp3", Ffmpeg("libmp3lame", {"-b:a", "192k"}), 2, 0, true, 1, "MP3"},
        {"OggVorbis", "v.ogg", SoxStereo({"-r", "44100"}), 2, 0, true, 1, "Ogg Vorbis"},
        {"W64Pcm24", "s24.w64", SoxSynth({"-r", "44100", "-b", "24"}), 1, 24, true, 0,
         "24 ビット PCM"},
    };
    return aSounds;
}

std::string MakePeerSound(const CTempDir& dir, const CPeerSound& sound, std::string& strWhy) {
    std::string strPath = dir.File(sound.pszFile);
    CRunResult r = RunMade(sound.aMake, strPath);
    if (r.nStatus != 0) {
        // The reason is what the program wrote to its error output, so it is empty when the
        // program could not be started at all.
        strWhy = r.strErr;
        return {};
    }
    return strPath;
}

Bytes PeerSamples(const CTempDir& dir, const std::string& strPath, unsigned uOutputBits) {
    std::string strSource = strPath;
    if (strPath.ends_with(".mp3")) {
        // Decoding to float leaves the rounding to the output width to sox, as for the other
        // formats.
        strSource = dir.File("decoded-by-ffmpeg.wav");
        if (RunProgram(kFfmpeg,
                       {"-loglevel", "error", "-y", "-i", strPath, "-c:a", "pcm_f32le", strSource})
                .nStatus != 0) {
            return {};
        }
    }
    // The name is fixed, so a later call with the same folder overwrites the file; the samples
    // have been read into memory by then.
    std::string strRaw = dir.File("peer-samples.raw");
    // Raw output has no header, so byte order, encoding and width are all spelled out.
    std::vector<std::string> aArgs = {"-D", strSource, "-t", "raw", "-L"};
    if (uOutputBits == 8) {
        aArgs.insert(aArgs.end(), {"-e", "unsigned", "-b", "8"});
    } else {
        aArgs.insert(aArgs.end(), {"-e", "signed", "-b", "16"});
    }
    aArgs.push_back(strRaw);
    if (RunProgram(kSox, aArgs).nStatus != 0) {
        return {};
    }
    return ReadFile(strRaw);
}

// A mismatch of lengths gives -1, which is below every tolerance in the table, so a caller has to
// check for it apart from the upper limit.
int LargestDifference(const Bytes& a, const Bytes& b) {
    if (a.size() != b.size()) {
        return -1;
    }
    int nLargest = 0;
    for (std::size_t i = 0; i + 1 < a.size(); i += 2) {
        // The cast restores the sign: FF FF joins to 65535 and becomes -1. The difference is taken
        // in int, where -32768 against 32767 gives 65535 without overflow.
        int x = static_cast<std::int16_t>(a[i] | (a[i + 1] << 8));
        int y = static_cast<std::int16_t>(b[i] | (b[i + 1] << 8));
        nLargest = std::max(nLargest, std::abs(x - y));
    }
    return nLargest;
}

} // namespace mirelo::test
