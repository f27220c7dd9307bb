// The effect table as the tests walk it: a row found by its command's name, where a name the
// table does not hold fails the test (it throws, so nothing runs on in its place), and a row's
// routine run with a record of the row's kind.
#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "effects/EffectTable.h"
#include "effects/EffectTestSupport.h"

namespace mirelo::test {

const CEffectRow& EffectRow(const std::string& strCommand);

// The record with its channel mode replaced.
CEffectParams WithChannelMode(CEffectParams params, int nMode);

CEffectRun RowRun(const CEffectRow& row, const CEffectParams& params);

// What a test knows of an effect, by the effect's command: an effect the test does not know
// fails the test instead of being skipped.
template <class T>
const T& KnownFor(const std::map<std::string, T>& known, const std::string& strCommand) {
    auto it = known.find(strCommand);
    if (it == known.end()) {
        ADD_FAILURE() << "the test knows no effect " << strCommand;
        throw std::invalid_argument(strCommand);
    }
    return it->second;
}

} // namespace mirelo::test
