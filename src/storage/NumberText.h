#pragma once

#include <string>

namespace snipvault {

// Decimal text of a single-precision value: "." whatever the locale, a blank before values of
// zero or more, no decimal point for whole numbers (" 4680", "-120", " 12.5").
std::u16string numberText(double value);

// The leading decimal number of a text: blanks skipped, optional sign, digits, one ".", an
// exponent; reading stops at the first other character; 0 when there is no number.
double numericValue(const std::u16string& text);

} // namespace snipvault
