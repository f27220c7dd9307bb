/*
 * Finds a row by a linear scan of the table and binds it with a parameter record into a callable
 * that runs the row's routine.
 */
#include "effects/EffectRows.h"

#include <variant>

namespace mirelo::test {

const CEffectRow& EffectRow(const std::string& strCommand) {
    for (const CEffectRow& row : g_aEffects) {
        if (strCommand == row.pszCommand) {
            return row;
        }
    }
    ADD_FAILURE() << "no effect " << strCommand << " in the table";
    throw std::invalid_argument(strCommand);
}

CEffectParams WithChannelMode(CEffectParams params, int nMode) {
    // Compiles only while every record kind has nChannelMode; params is a copy, so the caller's
    // record stays unchanged.
    std::visit([nMode](auto& record) { record.nChannelMode = nMode; }, params);
    return params;
}

CEffectRun RowRun(const CEffectRow& row, const CEffectParams& params) {
    // The row is held by reference and must outlive the callable; the record is copied, so a
    // temporary will do.
    return [&row, params](const std::string& strSource, std::uint8_t* pDest, std::int64_t llStart,
                          std::int64_t llFrames) {
        return row.pfnApply(strSource, pDest, params, llStart, llFrames);
    };
}

} // namespace mirelo::test
