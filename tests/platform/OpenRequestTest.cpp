/*
 * Pins the byte form of an open request: a four-byte mark, the body's length, then each path
 * behind its own length. Local helpers build the expected bytes, so a mistake shared by encoder
 * and decoder cannot cancel out. Decoding tells a request that may still grow from one that can
 * never become valid.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/OpenRequest.h"

namespace mirelo {
namespace {

// Lowest byte first: 13 becomes 0D 00 00 00. The zero bytes are kept, since each is appended as a
// single char.
std::string Le32(std::uint32_t n) {
    std::string s;
    for (int i = 0; i < 4; ++i) {
        s += static_cast<char>((n >> (8 * i)) & 0xFF);
    }
    return s;
}

// Built by hand from the layout, not by the encoder.
std::string Request(const std::vector<std::string>& aPaths) {
    std::string strBody;
    for (const std::string& s : aPaths) {
        strBody += Le32(static_cast<std::uint32_t>(s.size())) + s;
    }
    // The length counts the paths and their length words, but not the eight header bytes.
    return "MRO1" + Le32(static_cast<std::uint32_t>(strBody.size())) + strBody;
}

TEST(OpenRequest, EncodesTheLayoutAndDecodesItBack) {
    std::vector<std::string> aPaths = {"/home/u/a.wav", "/tmp/b c.WAV"};
    std::string strRequest;
    ASSERT_TRUE(EncodeOpenRequest(aPaths, strRequest));
    EXPECT_EQ(strRequest, Request(aPaths));
    // Eight header bytes, then a length word and text for paths of 13 and 12 bytes: 41 in all.
    EXPECT_EQ(strRequest.size(), 8u + 4 + 13 + 4 + 12);
    std::vector<std::string> aDecoded;
    EXPECT_EQ(DecodeOpenRequest(strRequest, aDecoded), EOpenRequestState::Complete);
    EXPECT_EQ(aDecoded, aPaths);
}

TEST(OpenRequest, AnEmptyListIsARequestToComeToTheFront) {
    std::string strRequest;
    ASSERT_TRUE(EncodeOpenRequest({}, strRequest));
    EXPECT_EQ(strRequest, std::string("MRO1") + std::string(4, '\0'));
    // Starts filled to show that decoding replaces the list instead of adding to it.
    std::vector<std::string> aDecoded = {"left over"};
    EXPECT_EQ(DecodeOpenRequest(strRequest, aDecoded), EOpenRequestState::Complete);
    EXPECT_TRUE(aDecoded.empty());
}

TEST(OpenRequest, EveryShorterPrefixIsIncomplete) {
    std::string strRequest = Request({"/a.wav", "/bb.wav"});
    for (std::size_t n = 0; n < strRequest.size(); ++n) {
        std::vector<std::string> aDecoded;
        EXPECT_EQ(DecodeOpenRequest(strRequest.substr(0, n), aDecoded),
                  EOpenRequestState::Incomplete)
            << n;
    }
}

TEST(OpenRequest, PathsThatBreakTheRulesAreNotSent) {
    std::string strRequest;
    for (const std::string& strBad :
         {std::string("relative.wav"), std::string(), std::string("/a\0b", 4),
          "/" + std::string(kMaxOpenPathBytes, 'x')}) {
        // The bad path follows a good one, so a single bad path must refuse the whole list.
        EXPECT_FALSE(EncodeOpenRequest({"/good.wav", strBad}, strRequest));
    }
    // Each path has 100 bytes, and the rounded-down quotient plus one puts the path bytes alone
    // past the limit, before any length words.
    std::vector<std::string> aMany(kMaxOpenRequestBody / 100 + 1, "/" + std::string(99, 'p'));
    EXPECT_FALSE(EncodeOpenRequest(aMany, strRequest));
}

struct CMalformedCase {
    const char* pszName;
    std::string strBytes;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of
// CMalformedCase.
void PrintTo(const CMalformedCase& c, std::ostream* pOut) {
    *pOut << c.pszName;
}

class MalformedRequestTest : public testing::TestWithParam<CMalformedCase> {};

TEST_P(MalformedRequestTest, IsRefusedAsAWhole) {
    std::vector<std::string> aDecoded;
    EXPECT_EQ(DecodeOpenRequest(GetParam().strBytes, aDecoded), EOpenRequestState::Malformed);
    // In the RelativePath case a good path comes before the bad one, and it must not be left in
    // the list.
    EXPECT_TRUE(aDecoded.empty());
}

// Each case must be refused, not reported as incomplete: a lone X already differs from the mark,
// and an oversized body length is refused from the header alone. In LengthWordCutShort the body of
// 12 holds 4 + 6 bytes, leaving 2 where a length word needs 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedRequestTest,
    testing::Values(
        CMalformedCase{"ACommandLine", "rm -rf /\n"}, CMalformedCase{"WrongMagicSeenAtOnce", "X"},
        CMalformedCase{"RelativePath", Request({"/ok.wav", "a.wav"})},
        CMalformedCase{"EmptyPath", Request({""})},
        CMalformedCase{"NulInPath", Request({std::string("/a\0.wav", 7)})},
        CMalformedCase{"BytesAfterTheBody", Request({"/a.wav"}) + "x"},
        CMalformedCase{"PathLongerThanTheBody", "MRO1" + Le32(8) + Le32(9) + "/a.wav__"},
        CMalformedCase{"LengthWordCutShort", "MRO1" + Le32(12) + Le32(6) + "/a.wav" + "xy"},
        CMalformedCase{"BodyOverTheLimit",
                       "MRO1" + Le32(static_cast<std::uint32_t>(kMaxOpenRequestBody + 1))},
        CMalformedCase{"PathOverTheLimit", Request({"/" + std::string(kMaxOpenPathBytes, 'x')})}),
    [](const testing::TestParamInfo<CMalformedCase>& paramInfo) {
        // The name becomes part of the test's name, so it must be unique and hold only letters,
        // digits or underscores.
        return paramInfo.param.pszName;
    });

} // namespace
} // namespace mirelo
