// An effect whose stream cannot have its buffer: the routine reports no memory, the document
// shows the effect's failure message and keeps the sound as it was.
//
// The failure is injected here, in this program alone: its own nothrow array new refuses the
// one size the effect stream asks for while a test arms it, and forwards every other request
// to the allocator (the sanitizer's in the debug build), so that what is refused is the
// stream's buffer and nothing else, on every run.
#include <atomic>
#include <new>

#include <gtest/gtest.h>

#include "effects/EffectStream.h"
#include "effects/EffectTable.h"
#include "support/DocFixture.h"
#include "support/ScriptedDialog.h"
#include "support/WavGen.h"

namespace {

std::atomic<bool> g_bRefuseStreamBuffer{false};

} // namespace

void* operator new[](std::size_t iSize, const std::nothrow_t&) noexcept {
    if (iSize == mirelo::CEffectStream::kBufferBytes && g_bRefuseStreamBuffer.load()) {
        return nullptr;
    }
    try {
        return ::operator new[](iSize);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

namespace mirelo {
namespace {

// Two seconds of a stereo ramp: long enough for every routine's stream.
test::Bytes RampWave() {
    std::vector<std::int16_t> aSamples(2 * 88200);
    for (std::size_t i = 0; i < aSamples.size(); ++i) {
        aSamples[i] = static_cast<std::int16_t>(static_cast<int>(i % 2000) * 16 - 16000);
    }
    return test::PcmWave(2, 44100, 16, test::Samples16(aSamples));
}

// Runs each effect on the ramp, with its stream's buffer refused or not, and checks the
// document after it through fnCheck(row, fixture, the data before).
template <typename TCheck> void RunEveryEffect(bool bRefuse, TCheck fnCheck) {
    for (const CEffectRow& row : g_aEffects) {
        test::CScriptedDialogHost host;
        host.AddRun({test::CDialogAction::Ok()});
        test::CDocFixture fx(&host);
        ASSERT_TRUE(fx.OpenBytes(RampWave()));
        const test::Bytes before = fx.Data();
        fx.view.m_nUpdates = 0;
        g_bRefuseStreamBuffer = bRefuse;
        fx.doc.DoEffect(row, 0, 0);
        g_bRefuseStreamBuffer = false;
        fnCheck(row, fx, before);
    }
}

TEST(EffectNoMemory, TheDocumentShowsTheFailureAndKeepsTheSound) {
    RunEveryEffect(
        true, [](const CEffectRow& row, test::CDocFixture& fx, const test::Bytes& before) {
            ASSERT_EQ(fx.box.m_aShown.size(), 1u) << row.pszCommand;
            EXPECT_EQ(fx.box.m_aShown[0].strText, "効果を適用できませんでした。") << row.pszCommand;
            EXPECT_FALSE(fx.doc.IsModified()) << row.pszCommand;
            EXPECT_FALSE(fx.doc.CanUndo()) << row.pszCommand;
            EXPECT_EQ(fx.Data(), before) << row.pszCommand;
        });
}

// The same document, with the allocator answering, applies the effect: the refusal above is
// the buffer's, not the document's or the file's.
TEST(EffectNoMemory, WithTheBufferTheSameEffectChangesTheSound) {
    RunEveryEffect(false,
                   [](const CEffectRow& row, test::CDocFixture& fx, const test::Bytes& before) {
                       EXPECT_TRUE(fx.box.m_aShown.empty()) << row.pszCommand;
                       EXPECT_TRUE(fx.doc.IsModified()) << row.pszCommand;
                       EXPECT_NE(fx.Data(), before) << row.pszCommand;
                   });
}

} // namespace
} // namespace mirelo
