#include "document/EffectFailure.h"

#include "res/Strings.h"

namespace mirelo {

std::string DescribeEffectFailure(EEffectResult eResult) {
    // No default: a cause left out here is a warning, and an error where warnings are.
    switch (eResult) {
    case EEffectResult::Ok:
        return std::string();
    case EEffectResult::NoMemory:
    case EEffectResult::CannotOpen:
    case EEffectResult::NotRegularFile:
    case EEffectResult::ReadFailed:
    case EEffectResult::NotWave:
        return LoadString(IDS_EFFECT_FAILED);
    }
    // A value no enumerator names.
    return LoadString(IDS_EFFECT_FAILED);
}

} // namespace mirelo
