/*
 * Decodes sound files through libsndfile, loaded at run time, into interleaved samples of unsigned
 * 8 bits or signed 16 bits, low byte first. Open checks the file, hands its descriptor to the
 * library and fills m_info; Read then chooses its conversion from m_info, so it needs a successful
 * Open before it. CState holds the library's handle and the buffers reused between reads. A read
 * that comes up short sets m_bFailed only if the library reports an error, which tells a damaged
 * file from the end of one.
 */
#include "platform/SoundFileReader.h"

#include <algorithm>
#include <cmath>
#include <dlfcn.h>
#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace mirelo {

namespace {

// The library is loaded at the first open, not at the program's start: a program that reads
// only its own WAV files never maps it (its pages would count against the memory beside the
// sound).
struct CSndfileApi {
    // decltype takes the signatures from the library's header without calling or linking to the
    // functions.
    decltype(&sf_open_fd) pfnOpenFd = nullptr;
    decltype(&sf_close) pfnClose = nullptr;
    decltype(&sf_command) pfnCommand = nullptr;
    decltype(&sf_readf_short) pfnReadShort = nullptr;
    decltype(&sf_readf_int) pfnReadInt = nullptr;
    decltype(&sf_readf_double) pfnReadDouble = nullptr;
    decltype(&sf_error) pfnError = nullptr;
};

// A missing symbol stores null and gives false, which makes Sndfile give up the whole table.
template <typename T> bool Bind(void* pLibrary, const char* pszName, T& pfn) {
    pfn = reinterpret_cast<T>(dlsym(pLibrary, pszName));
    return pfn != nullptr;
}

// Null when the library cannot be loaded: then no file other than the own WAV opens.
const CSndfileApi* Sndfile() {
    // The initialiser runs once, even when threads make the first call together, and a failed load
    // is remembered, not tried again. The library is not closed, so the pointers stay valid.
    static const CSndfileApi* const pApi = []() -> const CSndfileApi* {
        void* pLibrary = dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
        static CSndfileApi api;
        if (pLibrary == nullptr || !Bind(pLibrary, "sf_open_fd", api.pfnOpenFd) ||
            !Bind(pLibrary, "sf_close", api.pfnClose) ||
            !Bind(pLibrary, "sf_command", api.pfnCommand) ||
            !Bind(pLibrary, "sf_readf_short", api.pfnReadShort) ||
            !Bind(pLibrary, "sf_readf_int", api.pfnReadInt) ||
            !Bind(pLibrary, "sf_readf_double", api.pfnReadDouble) ||
            !Bind(pLibrary, "sf_error", api.pfnError)) {
            return nullptr;
        }
        return &api;
    }();
    return pApi;
}

// Frames converted per library call: a few hundred KiB of buffer at most.
constexpr std::size_t kChunkFrames = 16384;

// uBits stays 0 for the compressed codecs and for Other. A WAV file of 24-bit PCM gives 24 and
// Pcm; a FLAC file of 16-bit samples gives 16 and Flac.
ESoundEncoding EncodingOf(int nFormat, unsigned& uBits) {
    uBits = 0;
    int nMajor = nFormat & SF_FORMAT_TYPEMASK;
    int nSub = nFormat & SF_FORMAT_SUBMASK;
    switch (nSub) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        uBits = 8;
        break;
    case SF_FORMAT_PCM_16:
        uBits = 16;
        break;
    case SF_FORMAT_PCM_24:
        uBits = 24;
        break;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        uBits = 32;
        break;
    case SF_FORMAT_DOUBLE:
        uBits = 64;
        break;
    case SF_FORMAT_VORBIS:
        return ESoundEncoding::Vorbis;
    case SF_FORMAT_OPUS:
        return ESoundEncoding::Opus;
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III:
        return ESoundEncoding::Mp3;
    default:
        return ESoundEncoding::Other;
    }
    if (nSub == SF_FORMAT_FLOAT || nSub == SF_FORMAT_DOUBLE) {
        return ESoundEncoding::Float;
    }
    // The subtype of a FLAC file is a plain PCM width, so only the container type tells it from
    // uncompressed PCM.
    return nMajor == SF_FORMAT_FLAC ? ESoundEncoding::Flac : ESoundEncoding::Pcm;
}

} // namespace

std::int16_t ConvertFloatSample(double dSample) {
    double d = std::floor(dSample * 32768.0 + 0.5);
    if (!(d > -32768.0)) {
        return -32768;
    }
    return static_cast<std::int16_t>(d > 32767.0 ? 32767.0 : d);
}

struct CSoundFileReader::CState {
    SNDFILE* pFile = nullptr;
    std::vector<std::int16_t> aShorts;
    std::vector<std::int32_t> aInts;
    std::vector<double> aDoubles;
};

CSoundFileReader::CSoundFileReader() : m_pState(std::make_unique<CState>()) {}

CSoundFileReader::~CSoundFileReader() {
    if (m_pState->pFile != nullptr) {
        // A handle exists only after an Open that found the library, so Sndfile() is not null
        // here.
        Sndfile()->pfnClose(m_pState->pFile);
    }
}

bool CSoundFileReader::Open(const std::string& strPath) {
    const CSndfileApi* pApi = Sndfile();
    if (pApi == nullptr) {
        return false;
    }
    // Opened here, not by the library, so that the descriptor is not inherited and a FIFO
    // or a device does not hold the open: only a regular file is read.
    int fd = open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st = {};
    // O_NONBLOCK was needed only for the open itself; it is cleared, with the other flags kept,
    // before the library reads.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        return false;
    }
    SF_INFO info = {};
    // The final 1 gives the descriptor to the library, so closing the handle closes it too.
    SNDFILE* pFile = pApi->pfnOpenFd(fd, SFM_READ, &info, 1);
    if (pFile == nullptr) {
        return false;
    }
    // The earlier file is closed only once the new one is open: a failed Open leaves the previous
    // file and its m_info usable.
    if (m_pState->pFile != nullptr) {
        pApi->pfnClose(m_pState->pFile);
    }
    m_pState->pFile = pFile;
    m_bFailed = false;
    m_info = {};
    // Negative values from the library become 0 instead of wrapping to huge unsigned numbers; Read
    // refuses a file with 0 channels.
    m_info.ullFrames = info.frames < 0 ? 0 : static_cast<std::uint64_t>(info.frames);
    m_info.nSamplesPerSec = info.samplerate < 0 ? 0 : static_cast<std::uint32_t>(info.samplerate);
    m_info.nChannels = info.channels < 0 ? 0 : static_cast<unsigned>(info.channels);
    m_info.eEncoding = EncodingOf(info.format, m_info.uBits);
    int nMajor = info.format & SF_FORMAT_TYPEMASK;
    m_info.bRiffWave = nMajor == SF_FORMAT_WAV || nMajor == SF_FORMAT_WAVEX;
    // RF64 counts as a wave file but not as RIFF, so bRiffWave alone is not the test for the whole
    // family.
    m_info.bWaveFile = m_info.bRiffWave || nMajor == SF_FORMAT_RF64;
    // Float samples come as stored, never scaled towards the integers.
    pApi->pfnCommand(pFile, SFC_SET_NORM_DOUBLE, nullptr, SF_TRUE);
    return true;
}

std::size_t CSoundFileReader::Read(std::uint8_t* pOut, std::size_t iFrames) {
    SNDFILE* pFile = m_pState->pFile;
    const CSndfileApi* pApi = Sndfile();
    const std::size_t nChannels = m_info.nChannels;
    // Tested before pApi is used, since without an open file the library may not have loaded.
    if (pFile == nullptr || nChannels == 0) {
        m_bFailed = true;
        return 0;
    }
    // pOut must have room for iFrames * channels samples of one or two bytes: 100 stereo frames at
    // 16 bits need 400. The 8-bit branch below reads aShorts, which only the bExact path fills, so
    // 8-bit output must go with no conversion.
    const bool bEight = m_info.GetOutputBits() == 8;
    const bool bExact = !m_info.NeedsConversion();
    std::size_t iDone = 0;
    while (iDone < iFrames) {
        // 40000 frames are read as 16384, 16384 and 7232. The library counts frames here, the
        // buffers samples, hence the factor nChannels.
        std::size_t iAsk = std::min(kChunkFrames, iFrames - iDone);
        std::size_t iSamples = iAsk * nChannels;
        sf_count_t nGot = 0;
        if (bExact) {
            m_pState->aShorts.resize(iSamples);
            nGot =
                pApi->pfnReadShort(pFile, m_pState->aShorts.data(), static_cast<sf_count_t>(iAsk));
        } else if (m_info.IsLossyOrFloat()) {
            m_pState->aDoubles.resize(iSamples);
            nGot = pApi->pfnReadDouble(pFile, m_pState->aDoubles.data(),
                                       static_cast<sf_count_t>(iAsk));
        } else {
            // The library scales integer samples to the full 32 bits, whatever their stored width.
            m_pState->aInts.resize(iSamples);
            nGot = pApi->pfnReadInt(pFile, m_pState->aInts.data(), static_cast<sf_count_t>(iAsk));
        }
        if (nGot <= 0) {
            break;
        }
        std::size_t iGotSamples = static_cast<std::size_t>(nGot) * nChannels;
        for (std::size_t i = 0; i < iGotSamples; ++i) {
            // For example, -256 becomes -1 after the shift and 127 after the offset; silence, 0,
            // becomes 128.
            if (bEight) {
                // An 8-bit sample arrives as v * 256; the editor's 8-bit samples are unsigned.
                *pOut++ = static_cast<std::uint8_t>((m_pState->aShorts[i] >> 8) + 128);
                continue;
            }
            std::int16_t n = bExact                    ? m_pState->aShorts[i]
                             : m_info.IsLossyOrFloat() ? ConvertFloatSample(m_pState->aDoubles[i])
                                                       : ConvertIntSample(m_pState->aInts[i]);
            // The unsigned copy keeps the two's complement bits for the split: -2 is 0xfffe and is
            // written as fe, then ff.
            auto u = static_cast<std::uint16_t>(n);
            *pOut++ = static_cast<std::uint8_t>(u & 0xffu);
            *pOut++ = static_cast<std::uint8_t>(u >> 8);
        }
        iDone += static_cast<std::size_t>(nGot);
        // A short count means the end of the data or an error; which of the two is settled after
        // the loop.
        if (static_cast<std::size_t>(nGot) < iAsk) {
            break;
        }
    }
    // The frames decoded before an error are still returned, so the caller has to look at the
    // failure flag as well as the count. The flag stays set until the next successful Open.
    if (iDone < iFrames && pApi->pfnError(pFile) != SF_ERR_NO_ERROR) {
        m_bFailed = true;
    }
    return iDone;
}

} // namespace mirelo
