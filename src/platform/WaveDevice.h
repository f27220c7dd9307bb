// Wave input and output devices: count and name the devices of each kind, open one by number
// (or the desktop's default for WAVE_MAPPER) for a PCM format, hand it one caller-owned buffer
// described by a WAVEHDR, start, stop, reset and close it.
//
// Rules of use: every operation is called on the user-interface thread. Between a queue (input
// AddBuffer, output Write) and the buffer's return the device reads or writes the buffer on its
// own thread; the caller keeps the buffer and the header in place and untouched until then.
// The return is reported exactly once per queued buffer: the device sets WHDR_DONE in the
// header and the bytes it recorded or played in dwBytesRecorded, then posts the input-data or
// output-done message to the notifier given at open; the notifier carries it to the user-interface
// thread, in order. A device is closed only once its buffer has returned: Close fails with
// WAVERR_STILLPLAYING while a buffer is queued (Reset returns it).
//
// Results are the platform's codes: 0 success; MMSYSERR_INVALHANDLE, MMSYSERR_NODRIVER and
// MMSYSERR_NOMEM where the backend can tell those cases; other non-zero codes otherwise.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/WaveFormat.h"

namespace mirelo {

enum : int {
    MMSYSERR_NOERROR = 0,
    MMSYSERR_ERROR = 1,
    MMSYSERR_BADDEVICEID = 2,
    MMSYSERR_ALLOCATED = 4,
    MMSYSERR_INVALHANDLE = 5,
    MMSYSERR_NODRIVER = 6,
    MMSYSERR_NOMEM = 7,
    MMSYSERR_NOTSUPPORTED = 8,
    MMSYSERR_INVALPARAM = 11,
    WAVERR_BADFORMAT = 32,
    WAVERR_STILLPLAYING = 33,
    WAVERR_UNPREPARED = 34,
};

constexpr int WAVE_MAPPER = -1;

// Header flags the device sets.
constexpr std::uint32_t WHDR_DONE = 0x1;
constexpr std::uint32_t WHDR_PREPARED = 0x2;
constexpr std::uint32_t WHDR_INQUEUE = 0x10;

// The description of one caller-owned buffer.
struct WAVEHDR {
    std::uint8_t* lpData;
    std::uint32_t dwBufferLength;
    // Set when the buffer returns: the bytes recorded or played; fewer than the buffer holds
    // when the device stopped early (stopped, reset, or gone with its sound server).
    std::uint32_t dwBytesRecorded;
    std::uintptr_t dwUser;
    std::uint32_t dwFlags;
    std::uint32_t dwLoops;
    WAVEHDR* lpNext;
    std::uintptr_t reserved;
};

enum class EWaveKind { Input, Output };

enum class EWaveMessage {
    InputData,  // the input buffer is back; the header's dwBytesRecorded holds the bytes
    OutputDone, // the output buffer is back; dwBytesRecorded holds the bytes played
};

// Where a device's notifications go. Post is called from a device thread and must be
// thread-safe and quick: it only queues the message for the user-interface thread.
class CDeviceNotifier {
public:
    virtual ~CDeviceNotifier() = default;
    virtual void Post(EWaveMessage eMessage, WAVEHDR* pHdr) = 0;
};

// One open device.
class CWaveDevice {
public:
    virtual ~CWaveDevice() = default;
    virtual int PrepareHeader(WAVEHDR* pHdr) = 0;
    // WAVERR_STILLPLAYING while the buffer is queued.
    virtual int UnprepareHeader(WAVEHDR* pHdr) = 0;
    // Input: queues the buffer to be recorded into once started.
    virtual int AddBuffer(WAVEHDR* pHdr) = 0;
    // Input: begins recording into the queued buffer.
    virtual int Start() = 0;
    // Input: ends recording; the buffer returns with the bytes recorded so far.
    virtual int Stop() = 0;
    // Output: queues the buffer and begins playing it.
    virtual int Write(WAVEHDR* pHdr) = 0;
    // Stops at once; a queued buffer returns (with its notification).
    virtual int Reset() = 0;
    // WAVERR_STILLPLAYING while a buffer is queued; the device is unusable after a success.
    virtual int Close() = 0;
    // How far into the queued buffer the device is, in bytes (whole frames): output, the
    // bytes the listener has heard (those played less the stream's latency); input, the bytes
    // recorded, which the thread that asks may read from the buffer. Any thread may call it
    // while the device plays or records.
    virtual int GetPosition(std::uint32_t& dwBytes) = 0;
};

// The wave devices of the system.
class CWaveSystem {
public:
    virtual ~CWaveSystem() = default;
    // Lists the devices afresh where the backend can, and only while no device is open.
    virtual void Refresh() = 0;
    virtual int GetNumDevs(EWaveKind eKind) = 0;
    // The product name of device n of that kind (0 .. count - 1); empty for another number.
    virtual std::string GetDevName(EWaveKind eKind, int nDevice) = 0;
    // Opens device n (WAVE_MAPPER: the default) for the format; on success pDevice holds it.
    virtual int Open(EWaveKind eKind, int nDevice, const PCMWAVEFORMAT& format,
                     CDeviceNotifier* pNotifier, std::unique_ptr<CWaveDevice>& pDevice) = 0;
};

} // namespace mirelo
