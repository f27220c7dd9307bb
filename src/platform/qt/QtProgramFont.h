// One font for every window of the program: the face and size of its dialogs (their family,
// mapped to IPAPGothic where it is not installed), made the application's font, so that the
// main window, the message boxes and the help window draw their texts alike.
#pragma once

#include <QFont>

namespace mirelo {

QFont ProgramFont();
// Makes ProgramFont the font of every window created from now on.
void UseProgramFont();

} // namespace mirelo
