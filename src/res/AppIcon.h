// The program's icon (the main window's and the About box's), 32 x 32 pixels as XPM data:
// a decaying waveform on a white tile.
#pragma once

namespace mirelo {

const char* const* GetProgramIconXpm();

} // namespace mirelo
