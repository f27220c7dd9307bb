// The record panel's data readouts (its right-aligned texts) sized for what they can show: a
// WAV file holds at most 4294967295 bytes, and the longest time (that size at 8000 bytes a
// second, in milliseconds) has fewer digits. The panel grows to the right by what a readout
// lacks; the readouts widen, the unit labels beside them move along and the group boxes widen
// with the panel.
#pragma once

#include "platform/qt/QtDialogBuilder.h"

namespace mirelo {

void FitDataReadouts(CBuiltDialog& panel, const CDialogTemplate& dlgTemplate);

} // namespace mirelo
