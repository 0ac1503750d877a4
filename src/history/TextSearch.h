#pragma once

#include <string>
#include <vector>

namespace snipvault {

// Unicode's simple case folding of one code point; others are their own.
char32_t foldCase(char32_t c);

// The text with every code point folded, still UTF-16. A lone surrogate stays as it is.
std::u16string folded(const std::u16string& text);

// The words of a query: the runs between Unicode white space, each folded.
std::vector<std::u16string> foldedWords(const std::u16string& query);

// Whether every word occurs in the folded text.
bool containsAll(const std::u16string& foldedText, const std::vector<std::u16string>& words);

} // namespace snipvault
