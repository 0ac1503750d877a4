#include "history/TextSearch.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace snipvault {
namespace {

struct FoldRun {
    char32_t first;
    std::uint16_t count;
    std::uint8_t stride;
    std::int32_t delta;
};

constexpr FoldRun kFoldRuns[] = {
#include "history/CaseFolding.inc"
};

static_assert(std::is_sorted(std::begin(kFoldRuns), std::end(kFoldRuns),
                             [](const FoldRun& a, const FoldRun& b) { return a.first < b.first; }));

bool isSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The code point at i, and how many units it takes; a lone surrogate is one unit.
char32_t codePointAt(const std::u16string& s, std::size_t i, std::size_t& units) {
    const char16_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
        units = 2;
        return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00);
    }
    units = 1;
    return c;
}

void append(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
        return;
    }
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
}

} // namespace

char32_t foldCase(char32_t c) {
    if (c < 0x80) return c >= U'A' && c <= U'Z' ? c + 32 : c;
    auto after = std::upper_bound(std::begin(kFoldRuns), std::end(kFoldRuns), c,
                                  [](char32_t v, const FoldRun& r) { return v < r.first; });
    if (after == std::begin(kFoldRuns)) return c;
    const FoldRun& run = *std::prev(after);
    const char32_t offset = c - run.first;
    if (offset % run.stride != 0 || offset / run.stride >= run.count) return c;
    return static_cast<char32_t>(static_cast<std::int64_t>(c) + run.delta);
}

std::u16string folded(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0, units = 0; i < text.size(); i += units) {
        const char32_t c = codePointAt(text, i, units);
        if (units == 1 && c >= 0xD800 && c <= 0xDFFF)
            out += static_cast<char16_t>(c);
        else
            append(out, foldCase(c));
    }
    return out;
}

std::vector<std::u16string> foldedWords(const std::u16string& query) {
    std::vector<std::u16string> words;
    std::u16string word;
    for (std::size_t i = 0, units = 0; i < query.size(); i += units) {
        const char32_t c = codePointAt(query, i, units);
        if (isSpace(c)) {
            if (!word.empty()) words.push_back(folded(word));
            word.clear();
        } else {
            word.append(query, i, units);
        }
    }
    if (!word.empty()) words.push_back(folded(word));
    return words;
}

bool containsAll(const std::u16string& foldedText, const std::vector<std::u16string>& words) {
    return std::all_of(words.begin(), words.end(), [&](const std::u16string& w) {
        return foldedText.find(w) != std::u16string::npos;
    });
}

} // namespace snipvault
