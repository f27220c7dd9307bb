// The wave devices on PortAudio callback streams, one stream per open device.
//
// Devices are PortAudio's, numbered per kind in PortAudio's order (inputs and outputs counted
// separately); WAVE_MAPPER opens the sound server's device where ALSA offers one ("pipewire",
// then "pulse", then "default"), else PortAudio's default. The list is taken when first needed
// and again on Refresh while no device is open.
//
// The stream callback only copies between the device and the caller's buffer (8-bit sound is
// captured as 16 bits and converted, since the first part of an 8-bit capture arrives as
// garbage through the ALSA pulse plugin); it never allocates, locks or blocks. When the buffer
// is full or played out, or the stream is stopped or aborted, PortAudio's finished callback
// marks the header done and posts the message to the notifier; an output buffer comes back with
// the bytes heard, as the position counts them (those handed over less the stream's latency),
// so a playback cut short tells how far it got. Stop and Reset return only once
// the stream thread has ended, so a buffer has always returned when they return.
//
// A device can go away under a running stream (the sound server ends): the stream may then end
// by itself, or spin without calling back (PortAudio's ALSA thread then loops, printing its
// complaints, and never ends: no stop, abort or close of it returns). A watchdog thread per
// running stream returns the buffer with what it holds once the callback has fallen silent
// while its thread keeps a processor busy, or has been silent for three seconds, and keeps the
// callback from touching the buffer afterwards. The stream's thread is then cancelled, since it
// may spin for ever on the dead connection: it ends at its next system call and the stream
// closes as any other. A stream whose thread does not end within two seconds is never called
// again: it is left open, and PortAudio is not terminated. Stop aborts rather than stops, and a
// stream silent for a second is cut instead of aborted.
#pragma once

#include <vector>

#include "platform/WaveDevice.h"

namespace mirelo {

class CPaWaveSystem : public CWaveSystem {
public:
    CPaWaveSystem();
    ~CPaWaveSystem() override;
    CPaWaveSystem(const CPaWaveSystem&) = delete;
    CPaWaveSystem& operator=(const CPaWaveSystem&) = delete;

    void Refresh() override;
    int GetNumDevs(EWaveKind eKind) override;
    std::string GetDevName(EWaveKind eKind, int nDevice) override;
    int Open(EWaveKind eKind, int nDevice, const PCMWAVEFORMAT& format, CDeviceNotifier* pNotifier,
             std::unique_ptr<CWaveDevice>& pDevice) override;

    // Called by the devices as they open and close.
    void AddOpenStream(int nDelta) { m_nOpenStreams += nDelta; }

private:
    bool Initialise();
    void List();
    // PortAudio's index of the device to open, or -1 when there is none.
    int FindDevice(EWaveKind eKind, int nDevice);

    bool m_bInitialised = false;
    bool m_bFailed = false;
    int m_nOpenStreams = 0;
    std::vector<int> m_aInputs;
    std::vector<int> m_aOutputs;
};

} // namespace mirelo
