// What the user is told when an effect could not run: one message for each cause the effect
// stream gives. Every cause is named in the one switch, so a cause added to EEffectResult
// without a message stops the build (-Wswitch).
#pragma once

#include <string>

#include "effects/EffectResult.h"

namespace mirelo {

// The message for a cause, one line; empty for Ok.
std::string DescribeEffectFailure(EEffectResult eResult);

} // namespace mirelo
