// What the dialog template tables share: the dialogs' font and point size, and short names of
// the control kinds, so that a table reads one control a line. For the template sources of
// this folder only.
#pragma once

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

} // namespace mirelo::templates
