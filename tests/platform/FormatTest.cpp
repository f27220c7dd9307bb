/*
 * Checks turning numbers into text, text into numbers, and filling numbered places in a message,
 * mostly from tables of literal cases. The parsers return success and hand the number out through
 * a reference, so the value is compared only where success is expected.
 */
#include <gtest/gtest.h>

#include "platform/Format.h"

namespace mirelo {
namespace {

TEST(Format, FixedAndGeneralMatchPrintf) {
    struct CCase {
        double d;
        int nDigits;
        const char* pszFixed;
    } aCases[] = {
        {0.81, 2, "0.81"},     {1.09, 2, "1.09"}, {12.5, 3, "12.500"}, {2.5, 3, "2.500"},
        {1000.0, 1, "1000.0"}, {0.4, 3, "0.400"}, {-0.5, 2, "-0.50"},  {80.0, 3, "80.000"},
    };
    // Fixed form keeps trailing zeros: 12.5 with 3 digits gives 12.500.
    for (const CCase& c : aCases) {
        EXPECT_EQ(FormatFixed(c.d, c.nDigits), c.pszFixed) << c.d;
    }
    EXPECT_EQ(FormatGeneral(0.8, 15), "0.8");
    EXPECT_EQ(FormatGeneral(3.0, 15), "3");
    EXPECT_EQ(FormatGeneral(1.1, 15), "1.1");
    EXPECT_EQ(FormatGeneral(100.0, 15), "100");
    // The sum is the double 0.30000000000000004; rounding to 15 significant digits hides the
    // error, which 17 would show.
    EXPECT_EQ(FormatGeneral(0.1 + 0.2, 15), "0.3");
    EXPECT_EQ(FormatInt(-42), "-42");
}

// The whole text has to be one number with at most one sign; only blanks around it are skipped.
// 2147483647 is the largest int, and one more is refused instead of wrapping.
TEST(Format, ParseInt) {
    struct CCase {
        const char* pszText;
        bool bOk;
        int nValue;
    } aCases[] = {
        {"5", true, 5},
        {" 60 ", true, 60},
        {"-3", true, -3},
        {"+7", true, 7},
        {"\t12", true, 12},
        {"", false, 0},
        {"  ", false, 0},
        {"abc", false, 0},
        {"5x", false, 0},
        {"1.5", false, 0},
        {"--1", false, 0},
        {"+-1", false, 0},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},
    };
    for (const CCase& c : aCases) {
        int n = 0;
        EXPECT_EQ(ParseInt(c.pszText, n), c.bOk) << '"' << c.pszText << '"';
        if (c.bOk) {
            EXPECT_EQ(n, c.nValue) << c.pszText;
        }
    }
}

TEST(Format, ParseDouble) {
    struct CCase {
        const char* pszText;
        bool bOk;
        double dValue;
    } aCases[] = {
        {"0.8", true, 0.8},   {" 3 ", true, 3.0},  {"-0.5", true, -0.5}, {".5", true, 0.5},
        {"1e2", true, 100.0}, {"+2", true, 2.0},   {"", false, 0},       {"abc", false, 0},
        {"1.5.2", false, 0},  {"nan", false, 0},   {"inf", false, 0},    {"0x10", false, 0},
        {"1,5", false, 0},    {"1e999", false, 0},
    };
    // Forms that strtod takes, such as nan, inf and 0x10, are refused here, and so is 1e999, which
    // is too large for a double.
    for (const CCase& c : aCases) {
        double d = 0;
        EXPECT_EQ(ParseDouble(c.pszText, d), c.bOk) << '"' << c.pszText << '"';
        if (c.bOk) {
            EXPECT_EQ(d, c.dValue) << c.pszText;
        }
    }
}

TEST(Format, MessageArguments) {
    EXPECT_EQ(FormatMessage("%1 から %2 迄", {"0.5", "2"}), "0.5 から 2 迄");
    // Inserted text is not searched again, so the %2 inside the file name survives.
    EXPECT_EQ(FormatMessage("%1 が見つかりません。", {"a%2.wav"}), "a%2.wav が見つかりません。");
    // A lone percent sign and a number without an argument stay as written.
    EXPECT_EQ(FormatMessage("100% %3", {"x"}), "100% %3");
}

} // namespace
} // namespace mirelo
