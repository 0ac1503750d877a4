/*
 * Checks numberText, which writes a double as single-precision decimal text, and numericValue,
 * which reads the number at the start of a text. Both must ignore the locale, and what one writes
 * the other must read back to float precision.
 */
#include "storage/NumberText.h"

#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>

namespace snipvault {
namespace {

using fake::u16;
using fake::utf8;

struct TextCase {
    double value;
    const char* text;
};

TEST(NumberText, WritesSinglePrecisionDecimalText) {
    // A number that is not negative starts with a space, and the zero before the point is dropped:
    // 0.5 gives " .5". Seven digits are kept, so 9999999 stays plain while 12345678 becomes
    // 1.234568E+07. Values beyond the float range are held at FLT_MAX.
    const TextCase cases[] = {
        {4680, " 4680"},
        {-120, "-120"},
        {12.5, " 12.5"},
        {0, " 0"},
        {-0.0, " 0"},
        {0.5, " .5"},
        {-0.25, "-.25"},
        {0.1, " .1"},
        {1.0 / 3, " .3333333"},
        {0.001, " .001"},
        {1234567, " 1234567"},
        {9999999, " 9999999"},
        {12345678, " 1.234568E+07"},
        {16777217, " 1.677722E+07"},
        {1e20, " 1E+20"},
        {FLT_MAX, " 3.402823E+38"},
        {1e300, " 3.402823E+38"},
        {0.0001, " 1E-04"},
        {-1.5e-10, "-1.5E-10"},
        {FLT_TRUE_MIN, " 1.401298E-45"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8(numberText(c.value)), c.text) << c.value;
}

TEST(NumberText, IgnoresTheLocaleDecimalSeparator) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because the next setlocale call may overwrite the string it points to.
    std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
    EXPECT_EQ(utf8(numberText(12.5)), " 12.5");
    EXPECT_EQ(numericValue(u" 12.5"), 12.5);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

struct ValueCase {
    const char* text;
    double value;
};

TEST(NumberText, ReadsTheLeadingNumber) {
    // Reading stops at the first character that does not fit, so "1.2.3" gives 1.2, and an
    // exponent without digits is ignored, so "1e+" gives 1. The limit is the float range: 1e300
    // fits a double but still gives FLT_MAX.
    const ValueCase cases[] = {
        {" 4680", 4680},
        {"-120", -120},
        {" 12.5", 12.5},
        {"abc", 0},
        {"", 0},
        {"   ", 0},
        {"\t 7", 7},
        {"+7", 7},
        {".5", 0.5},
        {"-.25", -0.25},
        {".", 0},
        {"-", 0},
        {"12abc", 12},
        {"1.2.3", 1.2},
        {"1 2", 1},
        {"  -3.5e2x", -350},
        {"1e", 1},
        {"1e+", 1},
        {"2E3", 2000},
        {" 1.234568E+07", 12345680},
        {"E5", 0},
        {"1e400", FLT_MAX},
        {"-1e400", -FLT_MAX},
        {"1e-400", 0},
        {"1e300", FLT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numericValue(u16(c.text)), c.value) << c.text;
}

TEST(NumberText, ReadsBackWhatItWrites) {
    for (double v : {0.0, 4680.0, -120.0, 12.5, 0.1, 1e-4, 1e20, -7.25e-30, 16777216.0}) {
        // The text carries only single precision, so the value is rounded to float before
        // comparing.
        float expected = static_cast<float>(v);
        EXPECT_FLOAT_EQ(static_cast<float>(numericValue(numberText(v))), expected) << v;
    }
}

} // namespace
} // namespace snipvault
