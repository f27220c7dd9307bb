/*
 * Turns a settings value into text that fits on one line, and back. Encoding leaves a value bare
 * unless NeedsQuotes finds something the line format would lose; decoding takes text as bare
 * unless it has a quote at both ends. The two must change together, since each escape written by
 * one has to be undone by the other.
 */
#include "platform/IniValue.h"

namespace mirelo {

namespace {

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

bool NeedsQuotes(const std::string& s) {
    if (s.empty()) {
        return false;
    }
    // An opening quote calls for quoting too, or a value that is itself "a" with its quotes would
    // be read back as a.
    if (s.front() == '"' || s.front() == ' ' || s.front() == '\t' || s.back() == ' ' ||
        s.back() == '\t') {
        return true;
    }
    for (char c : s) {
        if (IsControl(static_cast<unsigned char>(c))) {
            return true;
        }
    }
    return false;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::string EncodeIniValue(const std::string& strValue) {
    if (!NeedsQuotes(strValue)) {
        return strValue;
    }
    static const char kHex[] = "0123456789abcdef";
    std::string strText = "\"";
    for (char c : strValue) {
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            strText += "\\\\";
            break;
        case '"':
            strText += "\\\"";
            break;
        case '\n':
            strText += "\\n";
            break;
        case '\r':
            strText += "\\r";
            break;
        case '\t':
            strText += "\\t";
            break;
        default:
            if (IsControl(b)) {
                // Byte 0x1b becomes \x1b: the shift gives 1, the mask gives 11, which is the digit
                // b.
                strText.append("\\x").append(1, kHex[b >> 4]).append(1, kHex[b & 15]);
            } else {
                strText += c;
            }
        }
    }
    strText += '"';
    return strText;
}

std::string DecodeIniValue(const std::string& strText) {
    if (strText.size() < 2 || strText.front() != '"' || strText.back() != '"') {
        return strText;
    }
    const std::string strInside = strText.substr(1, strText.size() - 2);
    std::string strValue;
    for (std::size_t i = 0; i < strInside.size(); ++i) {
        const char c = strInside[i];
        const char chNext = i + 1 < strInside.size() ? strInside[i + 1] : '\0';
        // A backslash that is last inside the quotes has nothing to escape and is kept.
        if (c != '\\' || chNext == '\0') {
            strValue += c;
            continue;
        }
        switch (chNext) {
        case '\\':
        case '"':
            strValue += chNext;
            // Passes the second character of the pair, so that in \\n the second backslash does
            // not start a newline escape.
            ++i;
            break;
        case 'n':
            strValue += '\n';
            ++i;
            break;
        case 'r':
            strValue += '\r';
            ++i;
            break;
        case 't':
            strValue += '\t';
            ++i;
            break;
        case 'x': {
            const int nHigh = i + 2 < strInside.size() ? HexDigit(strInside[i + 2]) : -1;
            const int nLow = i + 3 < strInside.size() ? HexDigit(strInside[i + 3]) : -1;
            // Without two hex digits only the backslash is added and i stays, so \xg1 comes back
            // unchanged as the next rounds add the rest.
            if (nHigh < 0 || nLow < 0) {
                strValue += c;
                break;
            }
            strValue += static_cast<char>(nHigh * 16 + nLow);
            // These 3 and the loop's own step pass all four characters of the escape.
            i += 3;
            break;
        }
        default:
            strValue += c;
        }
    }
    return strValue;
}

} // namespace mirelo
