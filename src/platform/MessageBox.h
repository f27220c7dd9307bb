// The program's message box: a text, an OK button, the program's title as caption and, where
// asked, the exclamation icon. The save prompt, with Yes, No and Cancel, is asked here too, and
// questions with Yes and No; a box that has no question of two answers asks the one of three,
// where only Yes is a yes.
#pragma once

#include <string>

namespace mirelo {

class CMessageBox {
public:
    enum class EIcon { None, Exclamation };
    enum class EAnswer { Yes, No, Cancel };

    virtual ~CMessageBox() = default;
    virtual void Show(const std::string& strText, EIcon eIcon) = 0;
    virtual EAnswer AskYesNoCancel(const std::string& strText) = 0;
    virtual bool AskYesNo(const std::string& strText) {
        return AskYesNoCancel(strText) == EAnswer::Yes;
    }
};

} // namespace mirelo
