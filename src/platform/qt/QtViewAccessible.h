// The waveform view for the desktop's accessibility: Qt's accessible interface of the view
// window's drawing area, whose name and value the view supplies (CViewEvents::GetAccessText),
// and the notice to screen readers when that value changes.
//
// Rules of use: InstallViewAccessible once before the first query (the view window does it);
// AnnounceViewChange whenever the view may have changed, on the user-interface thread: it tells
// the desktop only when the value differs from the one it told last.
#pragma once

#include <string>

#include <QWidget>

#include "platform/ViewEvents.h"

namespace mirelo {

void InstallViewAccessible();
void AnnounceViewChange(QWidget* pArea, CViewEvents& view, std::string& strLastValue);

} // namespace mirelo
