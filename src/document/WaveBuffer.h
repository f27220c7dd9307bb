// The sound of the open document: one contiguous block of PCM sample frames laid out as in a
// WAV file's data chunk, the 16-byte PCM format record that describes them, and the number of
// valid bytes. There is no other copy of the samples in memory: loading reads straight into
// the block, saving writes straight from it, and edits, effects and the view work on it in
// place between Lock and Unlock.
//
// The block may be larger than the data (a deletion only lowers the data size). The format
// record is kept exactly as read from a file; the device operations refill it from the format
// they open with. The file's other chunks go with the sound (CWaveChunks): a new block, as a
// recording allocates, starts without any, and AdoptSound takes them over with the rest.
#pragma once

#include <cstdint>
#include <memory>

#include "document/WaveChunks.h"
#include "platform/MemoryBlock.h"
#include "platform/WaveDevice.h"
#include "platform/WaveFormat.h"

namespace mirelo {

class CMessageBox;
class CProfile;
class CRiffFile;

class CWaveBuffer {
public:
    CWaveBuffer();
    virtual ~CWaveBuffer();
    CWaveBuffer(const CWaveBuffer&) = delete;
    CWaveBuffer& operator=(const CWaveBuffer&) = delete;

    // A new block of dwBytes with undefined content; the data size becomes 0 and no chunk is
    // kept. Null on failure.
    virtual CMemoryBlock* Allocate(std::uint32_t dwBytes);
    virtual void Free();
    virtual bool IsValid() const;
    virtual std::uint8_t* Lock();
    virtual void Unlock();
    virtual unsigned GetBitsPerSample() const;
    virtual unsigned GetChannels() const;
    // Data size / (bits / 8) / channels; 0 for a format whose frame size is 0.
    virtual std::uint32_t GetFrameCount() const;
    virtual CMemoryBlock* GetHandle();
    // Fills the format record and opens the input device chosen in the settings; the device's
    // notifications go to pWindow. The platform's result.
    virtual int OpenInput(CDeviceNotifier* pWindow, std::uint32_t nSamplesPerSec,
                          unsigned uBitsPerSample, unsigned nChannels);
    // Queues the whole block for recording and starts the device: 0 started, 1 the header
    // could not be prepared (with a message for the cases the platform tells) or the block
    // does not hold that many seconds, 2 the buffer was not taken, 3 the device did not start.
    // The block stays pinned while recording.
    virtual int StartRecording(double dSeconds, std::uint32_t nSamplesPerSec,
                               unsigned uBitsPerSample, unsigned nChannels);
    virtual int StopInput();
    // Unprepares, closes (resetting a device that still holds the buffer) and unpins.
    virtual void CloseInput();
    virtual bool HasData() const;
    virtual int OpenOutput(CDeviceNotifier* pWindow, std::uint32_t nSamplesPerSec,
                           unsigned uBitsPerSample, unsigned nChannels);
    // The play operations pin the block and queue a range of it; true when it is playing.
    virtual bool PlayRange(std::uint32_t dwStart, std::uint32_t dwEnd);
    virtual bool PlayLength(std::uint32_t dwBytes);
    virtual bool PlayAll();
    virtual bool PlayFrom(std::uint32_t dwStart, std::uint32_t dwBytes);
    virtual int ResetOutput();
    virtual void CloseOutput();
    // Reads dwBytes from the file's current position into the start of the block.
    virtual bool ReadData(CRiffFile& file, std::uint32_t dwBytes);
    virtual std::uint32_t GetDataSize() const;
    // Takes the first dwSize bytes of the block as the sound without reading them: whoever
    // calls it fills them before they are used.
    void MarkData(std::uint32_t dwSize);
    // Writes the data bytes at the file's current position.
    virtual bool WriteData(CRiffFile& file);

    const PCMWAVEFORMAT& GetFormat() const { return *m_pFormat; }
    const CMemoryBlock& GetBlock() const { return m_hData; }
    void SetFormat(const PCMWAVEFORMAT& format) { *m_pFormat = format; }
    CWaveChunks& GetChunks() { return m_chunks; }
    const CWaveChunks& GetChunks() const { return m_chunks; }
    // Takes over the block, data size, format record and chunks of a buffer that has read a
    // sound.
    void AdoptSound(CWaveBuffer& source);
    // Exchanges block, data size, format record, chunks and whether there is data with another
    // buffer, so that a sound can be put aside and brought back as it was.
    void SwapSound(CWaveBuffer& other);
    // Lowers the data size, as a deletion does; the block keeps its size.
    void SetDataSize(std::uint32_t dwDataSize) { m_dwDataSize = dwDataSize; }
    // The wave devices, the settings that name them and the message box for the device
    // messages. Without them every open fails with MMSYSERR_NODRIVER.
    void AttachDevices(CWaveSystem* pSystem, CProfile* pProfile, CMessageBox* pMessageBox);
    // Whether a device of that kind is open (from a successful open until its close).
    bool IsDeviceOpen(EWaveKind eKind) const;
    // The device opens tried so far, and of the last one its device number and result.
    int GetOpenAttempts() const { return m_nOpenAttempts; }
    int GetLastOpenDevice() const { return m_nLastOpenDevice; }
    int GetLastOpenResult() const { return m_nLastOpenResult; }
    CWaveSystem* GetWaveSystem() const { return m_pWaveSystem; }
    // The open device's position in its buffer, in bytes; false with no device of that kind.
    bool GetDevicePosition(EWaveKind eKind, std::uint32_t& dwBytes) const;
    const WAVEHDR& GetWaveHdr() const { return *reinterpret_cast<const WAVEHDR*>(m_pWaveHdr); }
    // Whether the recording's buffer came back before it was full although nobody stopped it:
    // the device went away (a sound server that ended, a device unplugged).
    bool InputStoppedByItself() const;

protected:
    CMemoryBlock m_hData;
    bool m_bInitOK = true;
    CMemoryBlock m_hHdrUser;
    CMemoryBlock m_hWaveHdr;
    std::uint8_t* m_pHdrUser = nullptr;
    std::uint8_t* m_pWaveHdr = nullptr;
    std::unique_ptr<CWaveDevice> m_hWaveOut;
    std::unique_ptr<CWaveDevice> m_hWaveIn;
    bool m_bHasData = false;
    CMemoryBlock m_hFormat;
    PCMWAVEFORMAT* m_pFormat = nullptr;
    std::uint32_t m_dwDataSize = 0;
    CWaveChunks m_chunks;

private:
    int OpenDevice(EWaveKind eKind, CDeviceNotifier* pWindow, std::uint32_t nSamplesPerSec,
                   unsigned uBitsPerSample, unsigned nChannels);
    // Pins the block and points the header at lpData, dwBufferLength bytes.
    void SetHeader(std::uint8_t* pData, std::uint32_t dwLength);
    bool Play(std::uint32_t dwOffset, std::uint32_t dwLength);
    void CloseDevice(std::unique_ptr<CWaveDevice>& pDevice, bool& bPinned);
    WAVEHDR* WaveHdr() { return reinterpret_cast<WAVEHDR*>(m_pWaveHdr); }

    CWaveSystem* m_pWaveSystem = nullptr;
    CProfile* m_pProfile = nullptr;
    CMessageBox* m_pMessageBox = nullptr;
    // The pin a start or play operation took on the device's behalf, until the close.
    bool m_bInputPinned = false;
    bool m_bOutputPinned = false;
    // The one header last described a recording, and whether a stop was asked of it.
    bool m_bHeaderRecords = false;
    bool m_bInputStopAsked = false;
    int m_nOpenAttempts = 0;
    int m_nLastOpenDevice = WAVE_MAPPER;
    int m_nLastOpenResult = MMSYSERR_NOERROR;
};

} // namespace mirelo
