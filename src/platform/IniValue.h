// How a settings value is kept on its line of the INI file, so that no value can end its line
// or start another: a value with a control character (a newline above all), with a space or a
// tab at either end (which the reader trims), or opening with a double quote is written between
// double quotes, with \\, \", \n, \r, \t and \xHH for the characters that need them. Every other
// value, backslashes and all, is written as it is, so the files of plain values stay as they
// were. Reading undoes the quoting exactly; a value in quotes that another program wrote with
// an escape not listed here keeps that backslash as it stands.
#pragma once

#include <string>

namespace mirelo {

std::string EncodeIniValue(const std::string& strValue);
// The value of a line's text after "=", already trimmed.
std::string DecodeIniValue(const std::string& strText);

} // namespace mirelo
