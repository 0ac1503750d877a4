#include "storage/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace snipvault {

namespace {

constexpr int kDigits = 7; // significant digits of a single-precision value
constexpr int kFixedMinExponent = -3;
constexpr double kSingleMax = std::numeric_limits<float>::max();

struct Decimal {
    std::string digits; // without trailing zeros, at least one digit
    int exponent = 0;   // of the first digit
};

// The value rounded to seven significant digits. to_chars ignores the locale, so the decimal
// separator is always ".".
Decimal toDecimal(float value) {
    char buf[32];
    auto res =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, kDigits - 1);
    std::string text(buf, res.ptr);
    auto e = text.find('e');
    Decimal d;
    for (char c : text.substr(0, e))
        if (c >= '0' && c <= '9') d.digits += c;
    d.exponent = std::stoi(text.substr(e + 1));
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Built by appending only: GCC 12 warns falsely (-Wrestrict) about "literal" + string at -O3.
std::string fixedForm(const Decimal& d) {
    int point = d.exponent + 1; // digits before the decimal point
    std::string s;
    if (point <= 0) {
        s.append(1, '.').append(static_cast<std::size_t>(-point), '0').append(d.digits);
        return s;
    }
    auto before = static_cast<std::size_t>(point);
    if (d.digits.size() <= before) return s.append(d.digits).append(before - d.digits.size(), '0');
    return s.append(d.digits, 0, before).append(1, '.').append(d.digits, before);
}

std::string exponentForm(const Decimal& d) {
    std::string s(1, d.digits[0]);
    if (d.digits.size() > 1) s.append(1, '.').append(d.digits, 1);
    int e = std::abs(d.exponent);
    s.append(d.exponent < 0 ? "E-" : "E+");
    if (e < 10) s.append(1, '0');
    return s.append(std::to_string(e));
}

std::string magnitudeText(float magnitude) {
    if (magnitude == 0) return "0";
    Decimal d = toDecimal(magnitude);
    bool fixed = d.exponent >= kFixedMinExponent && d.exponent < kDigits;
    return fixed ? fixedForm(d) : exponentForm(d);
}

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Copies the digits at text[i...] into out; returns how many were taken.
std::size_t takeDigits(const std::u16string& text, std::size_t& i, std::string& out) {
    std::size_t n = 0;
    for (; i < text.size() && isDigit(text[i]); ++i, ++n)
        out += static_cast<char>(text[i]);
    return n;
}

// The exponent part "E[+-]digits" at text[i...], appended only when complete.
void takeExponent(const std::u16string& text, std::size_t& i, std::string& out) {
    if (i >= text.size() || (text[i] != u'E' && text[i] != u'e')) return;
    std::size_t j = i + 1;
    std::string part = "e";
    if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
        part += static_cast<char>(text[j++]);
    if (takeDigits(text, j, part) == 0) return;
    out += part;
    i = j;
}

} // namespace

std::u16string numberText(double value) {
    float v = std::isnan(value) ? 0.0f : static_cast<float>(value);
    // The form has no word for infinity; the largest single stands in for it.
    if (std::isinf(v)) v = std::copysign(std::numeric_limits<float>::max(), v);
    std::u16string out(1, std::signbit(v) && v != 0 ? u'-' : u' ');
    for (char c : magnitudeText(std::fabs(v)))
        out += static_cast<char16_t>(c);
    return out;
}

double numericValue(const std::u16string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    std::string number;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-') number += '-';
        ++i;
    }
    std::size_t digits = takeDigits(text, i, number);
    if (i < text.size() && text[i] == u'.') {
        number += '.';
        ++i;
        digits += takeDigits(text, i, number);
    }
    if (digits == 0) return 0;
    takeExponent(text, i, number);

    double value = 0;
    auto res = std::from_chars(number.data(), number.data() + number.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // Too large or too small for any window: the nearest value a single can hold.
        bool negative = number[0] == '-';
        bool tiny = number.find("e-") != std::string::npos;
        double limit = tiny ? 0.0 : kSingleMax;
        return negative ? -limit : limit;
    }
    // Geometry is single precision: beyond its range no window could take the value.
    return std::clamp(value, -kSingleMax, kSingleMax);
}

} // namespace snipvault
