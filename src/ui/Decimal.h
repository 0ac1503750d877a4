#pragma once

#include <string>

namespace snipvault {

// A whole number in plain decimal digits, as captions and tooltips show it ("10", not " 10").
inline std::u16string decimal(int n) {
    std::u16string s;
    for (char c : std::to_string(n))
        s += static_cast<char16_t>(c);
    return s;
}

} // namespace snipvault
