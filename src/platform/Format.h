// Number formatting and parsing for texts the user sees and types, independent of the
// process locale (the toolkit sets the desktop's locale, but the program's texts always use
// "." as the decimal point).
#pragma once

#include <initializer_list>
#include <string>

namespace mirelo {

// printf's "%d".
std::string FormatInt(long long nValue);
// printf's "%.<nDigits>f", rounded to nearest.
std::string FormatFixed(double dValue, int nDigits);
// printf's "%.<nSignificant>g": the shortest general form with up to that many digits.
std::string FormatGeneral(double dValue, int nSignificant);

// A decimal integer, optionally signed, with blanks (spaces, tabs) allowed around it; false for
// anything else, an empty text or a value outside the int range.
bool ParseInt(const std::string& strText, int& nValue);
// A finite decimal number ("3", "-0.5", "1e3", ".5") with blanks allowed around it.
bool ParseDouble(const std::string& strText, double& dValue);

// Replaces %1, %2, ... in strTemplate with the arguments.
std::string FormatMessage(const std::string& strTemplate, std::initializer_list<std::string> args);

} // namespace mirelo
