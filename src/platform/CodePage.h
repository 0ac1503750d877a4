#pragma once

#include <string>

namespace snipvault {

// The system ANSI code page (on Linux the locale's charset). Characters the code page cannot hold
// do not survive a round trip; bytes that are not valid in it decode to U+FFFD. Never throws.
class CodePage {
  public:
    virtual ~CodePage() = default;
    virtual std::string toAnsi(const std::u16string& text) const = 0;
    virtual std::u16string fromAnsi(const std::string& bytes) const = 0;
};

} // namespace snipvault
