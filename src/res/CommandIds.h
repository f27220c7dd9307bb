// Identifiers of the commands, menus, bars and panes of the main window, as the menu,
// accelerator and toolbar resources and the command handlers name them. The framework's own
// (the recent files, the two bars' switches, the prompt and lock panes) come with them.
#pragma once

#include "platform/FrameworkIds.h"

namespace mirelo {

enum ECommandID : int {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_INDEX = 57666,
    ID_HELP_FINDER = 57667,
    ID_CONTEXT_HELP = 57669,
    ID_HELP = 57670,
    ID_DEFAULT_HELP = 57671,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,

    ID_PCM_RECORD = 32771,
    ID_PCM_PLAY = 32772,
    ID_PCM_STOP = 32773,
    ID_EFFECT_ECHO = 32779,
    ID_EFFECT_REVERSE = 32780,
    ID_PCM_DEVICE = 32784,
    ID_EDIT_DELETE = 32785,
    ID_EFFECT_VIBRATO = 32793,
    ID_EFFECT_CHORUS = 32794,
    ID_EFFECT_TREMOLO = 32795,
    ID_EFFECT_VOICE_CHANGER = 32796,
    ID_FILE_PAGE_LAYOUT = 32895,
    ID_VIEW_ZOOM_IN = 32900,
    ID_VIEW_ZOOM_OUT = 32901,
    ID_VIEW_ZOOM_RESET = 32902,
    ID_VIEW_ZOOM_SELECTION = 32903,

    // the status bar's readouts of the selection
    ID_INDICATOR_TIME = 61448,
    ID_INDICATOR_FREQUENCY = 61449,
    // the status bar's pane that names the format of a file read through the sound-file
    // library (empty for the editor's own WAV)
    ID_INDICATOR_SOURCE = 32940,
};

// The recent-file entries are commands ID_FILE_MRU_FILE1 .. + kMaxRecentFiles - 1.
inline constexpr int kMaxRecentFiles = 8;

} // namespace mirelo
