// The short user guide the help window shows, in Japanese, as HTML.
#pragma once

namespace mirelo {

const char* GetHelpGuideHtml();

} // namespace mirelo
