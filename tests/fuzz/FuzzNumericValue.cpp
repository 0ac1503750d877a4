// Any text as a stored number: a finite value comes out, and its number text reads back as the
// same single-precision value within the seven digits written.
#include "storage/NumberText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace snipvault;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    for (std::size_t i = 0; i < size; ++i)
        text += static_cast<char16_t>(data[i]);
    double v = numericValue(text);
    if (!std::isfinite(v)) std::abort();
    float single = static_cast<float>(v);
    double back = numericValue(numberText(v));
    if (std::fabs(back - single) > std::fabs(single) * 1e-6 + 1e-44) std::abort();
    return 0;
}
