/*
 * Both methods pass the text as a "%s" argument, so a percent sign in it prints as it stands, and
 * neither waits for input.
 */
#include "platform/ConsoleMessageBox.h"

#include <cstdio>

namespace mirelo {

void CConsoleMessageBox::Show(const std::string& strText, EIcon) {
    std::fprintf(stderr, "mirelo: %s\n", strText.c_str());
}

CMessageBox::EAnswer CConsoleMessageBox::AskYesNoCancel(const std::string& strText) {
    std::fprintf(stderr, "mirelo: %s\n", strText.c_str());
    return EAnswer::Cancel;
}

} // namespace mirelo
