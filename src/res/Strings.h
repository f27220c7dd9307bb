// The program's string table: every text shown to the user, by identifier, stored once; also
// the framework's texts (under its own identifiers) and the panes' sizing texts (under the
// panes' identifiers). LoadString returns the empty text for an identifier that is not in the
// table.
#pragma once

#include <string>

#include "platform/FrameworkIds.h"

namespace mirelo {

enum EStringID : unsigned {
    // the document template and the application
    IDR_MAINFRAME = 128,

    // the record panel's checks
    IDS_RECORD_ZERO = 61447,
    IDS_RECORD_NOT_NUMBER = 61450,

    // the main window: About text, help title, the record panel's help
    IDS_ABOUT_VERSION = 30300,
    IDS_HELP_TITLE = 30301,
    IDS_WHATS_THIS_PANEL = 30303,

    // the program's own failure messages
    IDS_RECORD_TOO_LONG = 30001,
    IDS_UNDO_WRITE_FAILED = 30002,
    IDS_EFFECT_FAILED = 30003,
    IDS_NOT_WAV_FILE = 30004,
    IDS_UNREADABLE_FORMAT = 30005,
    IDS_TRUNCATED_DATA = 30006,
    IDS_NO_MEMORY_TO_READ = 30007,
    IDS_SAVE_FAILED = 30008,
    IDS_SAVE_WAV_ONLY = 30009,
    IDS_UNDO_READ_FAILED = 30010,
    IDS_REDO_READ_FAILED = 30011,
    // the start-up offer of what a killed editor left unsaved
    IDS_RECOVER_ASK = 30012,
    IDS_RECOVER_FILE_CHANGED = 30013,
    IDS_RECOVER_FAILED = 30014,

    // a record or play command whose device does not open
    IDS_RECORD_DEVICE_FAILED = 30501,
    IDS_PLAY_DEVICE_FAILED = 30502,
    // the status bar's first pane while a device plays or records (%1: seconds)
    IDS_PLAYING_TIME = 30503,
    IDS_RECORDING_TIME = 30504,
    // the status bar's first pane while a long read of a sound goes on (%1: percent read)
    IDS_LOADING_PROGRESS = 30700,

    // the waveform view as a screen reader names it and speaks its value (%1, %2: seconds; the
    // last argument the zoom level)
    IDS_ACCESS_VIEW_NAME = 30750,
    IDS_ACCESS_NO_SOUND = 30751,
    IDS_ACCESS_SELECTION = 30752,
    IDS_ACCESS_CURSOR = 30753,

    // the wave input device's messages when the recording header cannot be prepared (English,
    // as the device layer words them)
    IDS_WAVE_INVALHANDLE = 30201,
    IDS_WAVE_NODRIVER = 30202,
    IDS_WAVE_NOMEM = 30203,

    // the device dialog
    IDS_WAVE_MAPPER = 30204,

    // why a save failed: the second line of the save message
    IDS_SAVE_REASON_NO_SPACE = 30401,
    IDS_SAVE_REASON_NO_PERMISSION = 30402,
    IDS_SAVE_REASON_READ_ONLY = 30403,
    IDS_SAVE_REASON_NO_FOLDER = 30404,
    IDS_SAVE_REASON_NAME_TOO_LONG = 30405,
    IDS_SAVE_REASON_NOT_A_FILE = 30406,
    IDS_SAVE_REASON_TOO_LARGE = 30407,
    IDS_SAVE_REASON_FOREIGN_LINK = 30420,
    IDS_SAVE_REASON_INPUT_CHANGED = 30421,
    // a third line: where the whole new file is after an overwrite in place failed part way
    IDS_SAVE_KEPT_IN_TEMP = 30422,
    // at a start: a save in place that a killed run left half done (%1 the file, %2 the
    // temporary that holds the whole saved sound)
    IDS_SAVE_FINISHED_AT_START = 30423,
    IDS_SAVE_NOT_FINISHED_AT_START = 30424,
    // a WAV file whose data chunk is empty
    IDS_NO_SOUND_IN_FILE = 30020,

    // a recording whose input device stopped before the record length was reached
    IDS_RECORD_DEVICE_STOPPED = 30205,

    // the clipboard: a copy that cannot be offered, a paste that is refused (%1 the clipboard
    // sound's format, %2 the sound's, each as IDS_CLIP_FORMAT says: %1 rate, %2 bits, %3 the
    // channels' name)
    IDS_CLIP_COPY_TOO_LARGE = 30760,
    IDS_CLIP_COPY_FAILED = 30761,
    IDS_CLIP_NO_SOUND = 30762,
    IDS_CLIP_UNREADABLE = 30763,
    IDS_CLIP_TRUNCATED = 30764,
    IDS_CLIP_EMPTY = 30765,
    IDS_CLIP_NO_MEMORY = 30766,
    IDS_CLIP_FORMAT_DIFFERS = 30767,
    IDS_CLIP_FORMAT = 30768,
    IDS_CLIP_MONO = 30769,
    IDS_CLIP_STEREO = 30770,
    IDS_CLIP_PASTE_TOO_LARGE = 30771,
    IDS_CLIP_PASTE_BUSY = 30772,
    // the status bar's first pane while the view has a cursor
    IDS_CURSOR_TIME = 30720,
    // printing: a layout that leaves no room for a row, the question before a long job (%1:
    // pages), and the page of pages in the progress window and the preview
    IDS_PRINT_NO_ROOM = 30650,
    IDS_PRINT_MANY_PAGES = 30651,
    IDS_PRINT_PAGE_OF = 30652,
    IDS_PRINT_PAGES_OF = 30653,
    // sound files read through the sound-file library: a refusal for more than two channels
    // (%2 the count), the note once a converted file is open (%2 the format), a sound larger
    // than the editor holds (%2 its 16-bit size, %3 the limit, in bytes), a save over the
    // source, mirelo-cli's refusal without --convert
    IDS_TOO_MANY_CHANNELS = 30600,
    IDS_OPENED_CONVERTED = 30601,
    IDS_SOUND_TOO_LARGE = 30602,
    IDS_NOT_OVER_SOURCE = 30603,
    IDS_CLI_NEEDS_CONVERT = 30604,
    // the formats' names (%1 the bits)
    IDS_FORMAT_PCM = 30605,
    IDS_FORMAT_FLOAT = 30606,
    IDS_FORMAT_FLAC = 30607,
    IDS_FORMAT_FLAC_BITS = 30608,
    IDS_FORMAT_MP3 = 30609,
    IDS_FORMAT_VORBIS = 30610,
    IDS_FORMAT_OPUS = 30611,
};

const std::string& LoadString(unsigned uID);

// A command's status-bar prompt and tooltip: the text before and after the line break of the
// string with the command's identifier (empty when there is none).
std::string LoadPrompt(unsigned uCommandID);
std::string LoadTooltip(unsigned uCommandID);

} // namespace mirelo
