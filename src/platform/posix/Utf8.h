#pragma once

#include <string>

namespace snipvault::posix {

// Direct UTF-16 <-> UTF-8 conversion for the common locale charset, with the same rules as the
// iconv path: an invalid byte decodes to U+FFFD, a lone surrogate encodes as '?'.
std::string utf16ToUtf8(const std::u16string& text);
std::u16string utf8ToUtf16(const std::string& bytes);

} // namespace snipvault::posix
