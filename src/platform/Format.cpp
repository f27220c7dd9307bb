/*
 * Converts numbers to text and back with to_chars and from_chars, which ignore the locale, and
 * fills in message templates. Both parsers strip the text with NumberText, require from_chars to
 * use up all that is left, and write the caller's value only on success.
 */
#include "platform/Format.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <vector>

namespace mirelo {

std::string FormatInt(long long nValue) {
    return std::to_string(nValue);
}

std::string FormatFixed(double dValue, int nDigits) {
    // The largest double has 309 digits before the point, so with a sign and the point there is
    // room for 201 decimals.
    char szBuffer[512];
    auto result = std::to_chars(szBuffer, szBuffer + sizeof szBuffer, dValue,
                                std::chars_format::fixed, nDigits);
    return std::string(szBuffer, result.ptr);
}

std::string FormatGeneral(double dValue, int nSignificant) {
    // With 15 significant digits the longest form, such as -1.23456789012345e-100, takes 22
    // characters.
    char szBuffer[64];
    auto result = std::to_chars(szBuffer, szBuffer + sizeof szBuffer, dValue,
                                std::chars_format::general, nSignificant);
    return std::string(szBuffer, result.ptr);
}

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The text without blanks around it.
std::string Trimmed(const std::string& strText) {
    std::size_t b = 0;
    std::size_t e = strText.size();
    while (b < e && IsBlank(strText[b])) {
        ++b;
    }
    // In a text of blanks only, the first loop has already brought b up to e, so this one stops at
    // once and the result is empty.
    while (e > b && IsBlank(strText[e - 1])) {
        --e;
    }
    return strText.substr(b, e - b);
}

// The number's text without blanks around it and without a leading "+", which from_chars
// does not take; false for a sign that follows a "+".
bool NumberText(const std::string& strText, std::string& strNumber) {
    strNumber = Trimmed(strText);
    if (!strNumber.empty() && strNumber[0] == '+') {
        strNumber.erase(0, 1);
        // Without this check "+-5" would lose its plus and be read as -5.
        if (!strNumber.empty() && (strNumber[0] == '-' || strNumber[0] == '+')) {
            return false;
        }
    }
    return true;
}

} // namespace

bool ParseInt(const std::string& strText, int& nValue) {
    std::string s;
    if (!NumberText(strText, s)) {
        return false;
    }
    const char* p = s.data();
    const char* pEnd = p + s.size();
    long long n = 0;
    auto result = std::from_chars(p, pEnd, n);
    // Each test refuses something else: an empty text sets ec, "12.5" stops at the point before
    // pEnd, and 3000000000 fits a long long but exceeds INT_MAX.
    if (result.ec != std::errc() || result.ptr != pEnd || n < INT_MIN || n > INT_MAX) {
        return false;
    }
    nValue = static_cast<int>(n);
    return true;
}

bool ParseDouble(const std::string& strText, double& dValue) {
    std::string s;
    if (!NumberText(strText, s)) {
        return false;
    }
    const char* p = s.data();
    const char* pEnd = p + s.size();
    // Only plain decimal notation: no "inf", "nan" or hexadecimal forms.
    for (const char* q = p; q != pEnd; ++q) {
        char c = *q;
        // Looks at single characters, not their order: "1e" passes here and is refused below,
        // where parsing stops after the 1.
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+')) {
            return false;
        }
    }
    double d = 0.0;
    auto result = std::from_chars(p, pEnd, d, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != pEnd || !std::isfinite(d)) {
        return false;
    }
    dValue = d;
    return true;
}

std::string FormatMessage(const std::string& strTemplate, std::initializer_list<std::string> args) {
    std::vector<std::string> aValues(args);
    std::string strOut;
    for (std::size_t i = 0; i < strTemplate.size(); ++i) {
        char c = strTemplate[i];
        if (c == '%' && i + 1 < strTemplate.size() && strTemplate[i + 1] >= '1' &&
            strTemplate[i + 1] <= '9') {
            // One digit is read, so "%2" takes index 1 and "%12" is the first argument followed by
            // a "2".
            std::size_t n = static_cast<std::size_t>(strTemplate[i + 1] - '1');
            // A marker without an argument is copied as it stands. Inserted values are not scanned
            // again, so a "%1" inside a file name stays intact.
            if (n < aValues.size()) {
                strOut += aValues[n];
                ++i;
                continue;
            }
        }
        strOut += c;
    }
    return strOut;
}

} // namespace mirelo
