// What the dialog template tables share: the dialogs' font and point size, and short names of
// the control kinds, so that a table reads one control a line. For the template sources of
// this folder only.
#pragma once

#include <cstddef>

#include "res/DialogTemplate.h"

namespace mirelo::templates {

constexpr const char* kFont = "ＭＳ Ｐゴシック";
constexpr int kPoints = 9;
constexpr EControlKind OK = EControlKind::DefaultButton;
constexpr EControlKind BUTTON = EControlKind::Button;
constexpr EControlKind TEXT = EControlKind::StaticText;
constexpr EControlKind GROUP = EControlKind::GroupBox;
constexpr EControlKind EDIT = EControlKind::Edit;
constexpr EControlKind SPIN = EControlKind::Spin;
constexpr EControlKind RADIO = EControlKind::RadioButton;

// Whether no two controls of a template share an identifier (static texts and group boxes,
// -1, aside): for a static_assert beside the template's table.
template <std::size_t N> constexpr bool HasUniqueControlIds(const CDialogItem (&items)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        for (std::size_t j = i + 1; j < N; ++j) {
            if (items[i].nID != -1 && items[i].nID == items[j].nID) {
                return false;
            }
        }
    }
    return true;
}

} // namespace mirelo::templates
