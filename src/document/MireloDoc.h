// The application's one document: the sound (a CWaveBuffer), its WAV file, the editing
// operations the view calls, the effect commands, and the history of its states for Undo and
// Redo, with the recovery state that lets the next start rebuild an unsaved sound.
//
// History: every state but the current one is a WAV file in the claimed snapshot folder.
// Before an edit the current sound is written as its state's file (unless it has one already,
// after an undo); an edit whose state cannot be written is refused with a message and changes
// nothing. Undo writes the current state too (when it has no file) and reads the one before;
// Redo reads the one after; a new change drops the states that could have been redone. The
// states' files together stay within a budget (the setting [History] BudgetMiB, or the larger
// of 2 GiB and four times the sound; never past the free space less 1 GiB), the oldest going
// first; the state Undo returns to first is always kept. A recording is a change too: the
// document then has no path, and undoing it brings the old path back.
// Recovery: after every change the manifest (RecoveryManifest.h) is made durable by a thread
// of its own (RecoveryWriter.h); an unmodified document has none.
// Byte ranges handed in are whole frames inside the data (the view and the tools make them so);
// a length of 0 means nothing is selected, which the effect commands take as the whole sound.
// The document reports format and size to the main frame and shows failures in the message box.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/Change.h"
#include "document/RecoveryManifest.h"
#include "document/TakeStream.h"
#include "document/WaveBuffer.h"
#include "document/WaveLoader.h"
#include "effects/EffectResult.h"
#include "effects/EffectSource.h"
#include "platform/Document.h"
#include "platform/FileIdentity.h"

namespace mirelo {

class CDialogHost;
class CFrameReports;
class CProfile;
class CRecoveryWriter;
class CSnapshotDir;
struct CEffectRow;
struct CLeftState;

// Why ReadWave refused a file.
enum class EWaveRead {
    Ok,
    CannotOpen,
    NotWave,     // no RIFF WAVE, no fmt, a short fmt, a tag other than PCM, no data
    Unsupported, // not 8 or 16 bits, not 1 or 2 channels, or a rate of 0 or above 384000 Hz
    Truncated,   // the data chunk claims more bytes than the file holds
    NoMemory,
    NotFile, // a folder, a FIFO, a device: anything but a regular file
    Empty,   // a data chunk of 0 bytes: the file holds no sound
};

class CMireloDoc : public CDocument {
public:
    // The routine an effect command runs, once the snapshot is written and the block is pinned:
    // the source (the snapshot, or the loaded file), block address, range start in bytes, range
    // length in frames; Ok on success, else why it failed.
    using CEffectCall =
        std::function<EEffectResult(const CEffectSource& source, std::uint8_t* pBlock,
                                    std::int64_t llRangeStart, std::int64_t llRangeFrames)>;

    CMireloDoc(CFrameReports& frame, CMessageBox& messageBox, CDialogHost* pDialogHost,
               CSnapshotDir& snapshotDir);
    ~CMireloDoc() override;

    bool IsModified() const override;
    void SetModifiedFlag(bool bModified) override;
    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& strPath) override;
    bool OnSaveDocument(const std::string& strPath) override;
    virtual void Serialize();

    virtual std::uint32_t GetDataSize() const;
    // Opens the output device with the main frame's format and plays that byte range.
    virtual bool PlayPart(CDeviceNotifier* pWindow, std::uint32_t dwStart, std::uint32_t dwLength);
    virtual bool PlayWhole(CDeviceNotifier* pWindow);
    // Reads the record panel, replaces the sound by a new block of the record length and starts
    // recording into it; 0 when recording has started.
    virtual int StartRecord(CDeviceNotifier* pWindow);
    virtual int StopRecord();
    virtual int StopPlay();
    virtual void ClosePlay();
    virtual void CloseRecord();
    // Adopts the recorded bytes as the sound.
    virtual void RecordDone(std::uint32_t dwBytesRecorded);
    virtual std::uint8_t* LockData();
    virtual void UnlockData();
    virtual bool HasData() const;
    virtual void GetUndoPath(std::string& strPath);
    virtual void DeleteRange(std::uint32_t dwStart, std::uint32_t dwLength);
    // The command of any row of the effect table: the effect's dialog with its defaults; once
    // it is confirmed, the effect on the byte range (the whole sound for a length of 0).
    void DoEffect(const CEffectRow& effect, std::uint32_t dwStart, std::uint32_t dwLength);
    virtual void DoReverse(std::uint32_t dwStart, std::uint32_t dwLength);
    virtual void Reverse8Mono(std::uint8_t* pFirst, std::uint32_t dwFrames);
    virtual void Reverse16Mono(std::uint8_t* pFirst, std::uint32_t dwFrames);
    virtual void Reverse8Stereo(std::uint8_t* pFirst, std::uint32_t dwFrames);
    virtual void Reverse16Stereo(std::uint8_t* pFirst, std::uint32_t dwFrames);
    virtual int GetFileType(const std::string& strPath);
    virtual bool WriteWave(const std::string& strPath);
    virtual bool ReadWave(const std::string& strPath);

    // For mirelo-cli, which has no Undo: no edit writes a snapshot, and an effect on the sound
    // as loaded reads the loaded file through the descriptor that loaded it, kept open until
    // the next load or edit.
    void WorkWithoutUndo() { m_bWithoutUndo = true; }
    // For mirelo-cli's effects and reverse, after WorkWithoutUndo: a load of a file that holds
    // nothing but the header and the sound reads only the header. An edit then reads the bytes
    // of its range alone, and a save copies the frames outside it from the loaded file, kept
    // open for that; an edit of another range reads the rest first. The first effect or reverse
    // (of an effect command with its change) is not done in the block at all: the save writes
    // its range straight from the routine's pieces, or from the file's pieces reversed, reading
    // the loaded file as it writes; another edit first does it in the block. Nothing else may
    // read the sound of such a document.
    void ReadOnlyWhatIsEdited() { m_bReadOnlyEdited = true; }

    // For the editor: an open of a sound larger than what is read at once shows it while the
    // rest is read in the background. Until the whole is in, the document has its new path
    // and format but not yet its history state; PollLoad (on the user-interface thread) or
    // WaitForSound settles the load: once complete the open is as any other, and when the
    // file turns out not to hold the sound, the sound, path, title and modified flag before
    // the open come back and the open's message is shown. Another open cancels the read and
    // keeps what was there before the first. The listener hears how each load ended.
    void LoadInBackground() { m_bLoadInBackground = true; }
    bool IsLoading() const { return m_pLoader != nullptr; }
    // The data bytes from the start that are in the block: all of them unless loading.
    std::uint32_t GetReadyBytes() const;
    // True while the read goes on; otherwise settles a load that ended.
    bool PollLoad();
    // Waits for a load under way and settles it; false when it failed.
    bool WaitForSound();
    void SetOnLoadEnd(std::function<void(bool bComplete)> fn) { m_onLoadEnd = std::move(fn); }
    // Called by the reading threads before each piece (see CWaveLoader).
    void SetLoadGate(CWaveLoader::CGate gate) { m_loadGate = std::move(gate); }
    // Called on a reading thread once a read has ended by itself (see CWaveLoader).
    void SetOnLoadSettled(CWaveLoader::CSettled fn) { m_onLoadSettled = std::move(fn); }
    // While loading: the summary of the part that is in (see CWaveLoader); null otherwise.
    const CWaveSummary* GetLoadSummary() const;
    // In the listener of a load that ended complete: the summary of the whole sound, built
    // as it was read.
    bool TakeLoadedSummary(CWaveSummary& summary);

    // For mirelo-cli: a recording streams to strName in the folder fdFolder (the caller's,
    // open until the take is released), locked while it is written, and is finished when it
    // is adopted, for ReleaseTake. Otherwise it streams to the claimed snapshot folder's take
    // in progress, which goes once the recording is adopted.
    void StreamTakesTo(int fdFolder, std::string strName);
    // After a recording: its stream, with the file as far as it was written; null when the
    // recording was not streamed.
    std::unique_ptr<CTakeStream> ReleaseTake();

    // The clipboard's side of the sound (MireloDocClipboard.cpp). CopyAsWave: the byte range as
    // a complete WAV file in the sound's format, with no other chunk; false, after a message,
    // when it would not fit one. PasteWave: the sound of a WAV file's bytes, read with an
    // open's rules, put at dwStart in place of the dwLength bytes there (none: an insert), as
    // one change Undo takes back. A file that is not such a sound, a sound of another format
    // (the message names both) or a result too large for a WAV file is refused with a message
    // and changes nothing; so is a paste while a device holds the sound. False when refused.
    bool CopyAsWave(std::uint32_t dwStart, std::uint32_t dwLength,
                    std::vector<std::uint8_t>& aBytes);
    bool PasteWave(const std::vector<std::uint8_t>& aBytes, std::uint32_t dwStart,
                   std::uint32_t dwLength);
    // The message of a clipboard that refused a sound or offers none, by its string id.
    void ShowClipboardFailure(unsigned uStringID);

    // The Undo and Redo commands and their update handlers.
    void OnEditUndo();
    bool CanUndo() const;
    void OnEditRedo();
    bool CanRedo() const;
    // How many states Undo and Redo can reach from here.
    std::size_t GetUndoCount() const;
    std::size_t GetRedoCount() const;

    // The shared effect flow: snapshot, range, pin, routine, flags. The effect commands call it
    // once their dialog is confirmed, with the change it makes (so that it can be replayed);
    // without one, the state after it is written as a file. A failed routine's cause is shown
    // (DescribeEffectFailure) and the document stays as it was.
    void RunEffect(std::uint32_t dwStart, std::uint32_t dwLength, const CEffectCall& call,
                   const CChange* pChange = nullptr);

    // Called whenever the title, the path or the modified flag may have changed.
    void SetOnTitleChange(std::function<void()> fn) { m_onTitleChange = std::move(fn); }
    // The closing question was answered with No: nothing is to be recovered.
    void DiscardRecovery();
    // Until the recovery state posted so far is on disk; true when it was written.
    bool WaitForRecovery();
    // After a file was opened: the sound is taken as a new, untitled, modified one (a take a
    // killed recording left).
    void TakeAsUntitled();
    // Rebuilds the sound a killed editor left, with its undo states, from its folder (whose
    // files move into this one's). False, after a message, when the state cannot be read.
    bool RestoreLeftState(const CLeftState& left, const CRecoveryManifest& manifest);

    // The wave devices and the settings that choose them.
    void AttachDevices(CWaveSystem* pSystem, CProfile* pProfile);
    // Whether a device holds the block (from its open until its close).
    bool IsDeviceOpen() const;
    // Before the block is released or replaced: stops and closes a device that still holds
    // it; a recording keeps what was recorded. The notification the device sent is then no
    // longer the document's: TakeAbandoned tells the view to do only its own part of it.
    void StopDevices();
    bool TakeAbandoned(EWaveKind eKind);
    // Once a recording has been adopted: when its input device stopped by itself before the
    // record length (a sound server that ended), says so and that the part recorded is kept;
    // true when it did.
    bool ReportInputStopped();
    // After a record or play command that failed: when it failed because the device did not
    // open (an open after the nOpensBefore-th), says so, naming the device.
    void ReportOpenFailure(EWaveKind eKind, int nOpensBefore);

    // The format and data size of a WAV file, checked as an open checks them, without reading
    // the sound, and with pChunks the chunks an open would keep; the document is untouched.
    // When an open would refuse the file, shows the open's message and returns false.
    bool ReadWaveHeader(const std::string& strPath, PCMWAVEFORMAT& format,
                        std::uint32_t& dwDataSize, CWaveChunks* pChunks);
    const CWaveBuffer& GetWave() const { return m_wave; }

    // A file other than the editor's own 8/16-bit PCM WAV is read through the sound-file
    // library (SoundFileReader.h) and held as 8 or 16 bits. Such a document saves only as a
    // new WAV file, never over its source. The source's format names ("24 ビット PCM",
    // "FLAC"), empty for the editor's own WAV and once the sound was saved as a WAV.
    const std::string& GetSourceFormat() const { return m_strSourceFormat; }
    bool SavesOnlyAs() const { return !m_strSourceFormat.empty(); }
    // The name Save As suggests for such a document: the source's name with ".wav", or with
    // "-16bit.wav" when the source was a WAV itself.
    std::string GetSaveAsName() const;
    // Once, after a converted source (more than 16 bits, float, lossy) was opened: the note
    // that says so; empty otherwise and afterwards.
    std::string TakeOpenNote() { return std::exchange(m_strOpenNote, {}); }

protected:
    CWaveBuffer m_wave;

private:
    struct CHistoryState {
        std::string strFile; // in the claimed folder; empty while the state is not written
        std::uint32_t dwBytes = 0;
        CChange change;            // the change that led to this state
        std::string strPathBefore; // a recording's: the path before it
    };

    // Writes the current state's file when it has none; on failure shows why (unless quiet)
    // and returns false.
    bool WriteSnapshot(bool bQuiet = false);
    // Before an edit: the snapshot to undo it by, unless there is no Undo.
    bool SnapshotForUndo() { return m_bWithoutUndo || WriteSnapshot(); }
    // After an edit, before it marks the document modified (which posts the recovery state of
    // the new history): the new state, the redo states dropped, the budget.
    void EndChange(const CChange& change, const std::string& strPathBefore = {});
    // Applies a change to the sound; strSource is the state file an effect reads. False for a
    // change that does not fit the sound or cannot be applied again, or an effect that could
    // not run.
    bool ApplyChange(const CChange& change, const std::string& strSource);
    // The reverse of the format's frames in place.
    void ReverseFrames(std::uint8_t* p, std::uint32_t dwFrames);
    // Reads a state of the history into the sound.
    bool ReadState(std::size_t iIndex);
    // The history holds the current sound alone (after an open, or one refused).
    void ResetHistory(bool bSaved);
    // The sound was replaced by a file's: the current state is that file, unmodified.
    void ReplaceCurrentState();
    void DropStates(std::size_t iFrom, std::size_t iTo);
    void EnforceBudget();
    std::uint64_t GetBudget();
    std::string NewStateName();
    void ScheduleRecovery();
    void TitleChanged();
    void SetUntitledPath();
    // After a load without Undo: keeps the file's descriptor when the effects read it as they
    // would read the snapshot of the sound.
    void KeepLoadedFile(int nFd, std::int64_t llDataOffset);
    static bool ReadsAsLoaded(int nFd, std::int64_t llDataOffset, const PCMWAVEFORMAT& format,
                              std::uint32_t dwSize);
    void ReleaseLoadedFile();
    // Before an edit of [dwFirst, dwFirst + dwBytes): reads what of it is not read yet; false,
    // after a message, when the loaded file no longer holds it.
    bool ReadForEdit(std::uint32_t dwFirst, std::uint32_t dwBytes);
    // Whether nothing of the sound is read yet and [dwFirst, dwFirst + dwBytes) starts at a
    // frame within the sound: an edit that writes each of its frames needs none of its bytes
    // in the block.
    bool RangeIsUnread(std::uint32_t dwFirst, std::uint32_t dwBytes) const;
    // After an edit wrote every byte of an unread range: the range counts as read.
    void TakeRangeAsRead(std::uint32_t dwFirst, std::uint32_t dwBytes);
    // An effect or reverse over an unread range (change.dwFirst bytes, change.dwCount frames)
    // kept for the save to write (MireloDocStreamed.cpp): the range counts as read, the
    // document is changed.
    void KeepStreamedChange(const CChange& change, std::uint32_t dwBytes);
    // The change kept, written at the descriptor's offset ullOffset of a save's file: 0, or why
    // it could not be (an errno, kErrorChangedSinceRead for a loaded file that read short).
    int WriteStreamedChange(int fd, std::uint64_t ullOffset);
    // Before anything else edits the block: the change kept is done in it; false, after a
    // message, when the loaded file no longer holds the range.
    bool ApplyStreamedChange();
    void ReleaseUnreadFile();
    // Once the device records into the block: streams the take to its file, when one can be
    // made (the recording goes on in the block alone otherwise).
    void StartTakeStream();
    // Whether the loaded file, of which a part is not read yet, is still the file read, as it
    // was: neither rewritten nor replaced.
    bool UnreadFileIsAsRead() const;
    // The shared locks this document's descriptors hold on the loaded file.
    void ReleaseReadLocks();
    EWaveRead ReadWaveFile(const std::string& strPath);
    // Reads the sound of a WAV file as an open checks it into a buffer of its own, with no
    // chunk; the document is untouched.
    EWaveRead ReadSoundInto(const std::string& strPath, CWaveBuffer& incoming);
    // What an open through the sound-file library came to.
    enum class EImport { Opened, NotSound, Refused };
    // Reads a file the editor's own reader does not take; Refused after a message. A RIFF
    // WAVE file of 8- or 16-bit PCM, mono or stereo, is the own reader's to judge: it is
    // NotSound here, and the own reader's refusal stands.
    EImport ImportSoundFile(const std::string& strPath);
    // Nothing of a source read through the library is held any more.
    void ForgetSource();
    // The rest of the sound is read in the background into incoming's block, which becomes
    // the sound; the sound before is kept until the load is settled.
    void BeginLoad(CWaveBuffer& incoming, int nFd, std::uint64_t ullDataOffset,
                   std::uint32_t dwRead);
    void EndLoad(bool bComplete);
    // Stops a load under way and forgets what it would bring back.
    void DropLoad();
    bool WriteWaveFile(const std::string& strPath, bool bDurable);
    // Start byte and frame count of an edit's range: the whole sound for a length of 0.
    // False for a format whose frames cannot be counted.
    bool DeriveRange(std::uint32_t dwStart, std::uint32_t dwLength, std::uint32_t& dwFirst,
                     std::uint32_t& dwFrames) const;

    CFrameReports& m_frame;
    CDialogHost* m_pDialogHost;
    CSnapshotDir& m_snapshotDir;
    CProfile* m_pProfile = nullptr;
    std::deque<CHistoryState> m_aStates{CHistoryState{}};
    std::size_t m_iCurrent = 0;
    // The state that is the file at the path; -1 when none is.
    std::ptrdiff_t m_nSaved = 0;
    std::uint64_t m_ullNextState = 1;
    CFileIdentity m_fileIdentity;
    std::unique_ptr<CRecoveryWriter> m_pRecovery;
    std::function<void()> m_onTitleChange;
    bool m_bWithoutUndo = false;
    // The recording under way replaces a sound whose state is written.
    bool m_bRecordUndoable = false;
    int m_fdLoaded = -1;
    bool m_bReadOnlyEdited = false;
    // While only a part of the sound is read: the loaded file, where its sound starts, and the
    // part read (none at first).
    int m_fdUnread = -1;
    std::uint64_t m_ullUnreadOffset = 0;
    std::uint32_t m_dwReadFirst = 0;
    std::uint32_t m_dwReadBytes = 0;
    std::string m_strUnreadPath;
    CFileIdentity m_unreadIdentity;
    // The edit of the part read that the block does not hold: the save writes it.
    std::optional<CChange> m_streamedChange;
    // Without Undo: the file last read, and its identity while it was read (nSize -1: none). A
    // save over that file fails when another process has changed it since.
    std::string m_strReadPath;
    CFileIdentity m_readIdentity;
    EWaveRead m_eLastRead = EWaveRead::Ok;
    int m_nLastWriteError = 0; // why the last WriteWaveFile failed (an errno), 0 after a success
    std::string m_strKeptTemp; // after it failed part way over a file in place: the whole copy
    int m_nAbandonedInput = 0;
    int m_nAbandonedOutput = 0;
    int m_fdTakeFolder = -1;
    std::string m_strTakeName;
    std::unique_ptr<CTakeStream> m_pTake;
    std::string m_strSourceFormat;
    std::string m_strSourcePath;
    bool m_bSourceWave = false;
    CFileIdentity m_sourceIdentity;
    std::string m_strOpenNote;
    // What an open in the background replaces, brought back when its read fails.
    struct CLoadBefore {
        std::string strPath;
        std::string strTitle;
        bool bModified = false;
        std::uint32_t dwRate = 0;
        unsigned nChannels = 0;
        unsigned uBits = 0;
        // A converted source keeps saving only through Save As when the read fails.
        std::string strSourceFormat;
        std::string strSourcePath;
        bool bSourceWave = false;
        CFileIdentity sourceIdentity;
    };
    bool m_bLoadInBackground = false;
    bool m_bOpenInBackground = false;
    CLoadBefore m_openBefore;
    std::optional<CLoadBefore> m_before;
    std::unique_ptr<CWaveBuffer> m_pSoundBefore;
    std::unique_ptr<CWaveLoader> m_pLoader;
    std::string m_strLoadPath;
    std::function<void(bool)> m_onLoadEnd;
    CWaveLoader::CGate m_loadGate;
    CWaveLoader::CSettled m_onLoadSettled;
    std::optional<CWaveSummary> m_loadedSummary;
};

} // namespace mirelo
