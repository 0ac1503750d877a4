#pragma once

#include <string>
#include <string_view>

namespace snipvault {

// UTF-8 and UTF-16, for the whole program: the text store, the settings, command lines and
// whatever a system takes in UTF-8. Whatever has no well-formed
// form on the other side (a lone surrogate; bytes that are no UTF-8, one U+FFFD for each
// maximal ill-formed part, as the Unicode standard recommends) becomes U+FFFD and sets
// `replaced`. The flag is never cleared, so one flag can gather a whole file.
// This form replaces the content of `out`, whose buffer a caller may reuse from text to text.
void utf16ToUtf8(std::u16string_view text, std::string& out, bool& replaced);
// The same, appended to what out holds.
void appendUtf8(std::u16string_view text, std::string& out, bool& replaced);
std::u16string utf8ToUtf16(std::string_view bytes, bool& replaced);

inline std::string utf16ToUtf8(std::u16string_view text, bool& replaced) {
    std::string out;
    utf16ToUtf8(text, out, replaced);
    return out;
}
inline std::string utf16ToUtf8(std::u16string_view text) {
    bool replaced = false;
    return utf16ToUtf8(text, replaced);
}
inline std::u16string utf8ToUtf16(std::string_view bytes) {
    bool replaced = false;
    return utf8ToUtf16(bytes, replaced);
}

// True when every byte belongs to a well-formed UTF-8 sequence (the empty text included).
bool isValidUtf8(std::string_view bytes);

} // namespace snipvault
