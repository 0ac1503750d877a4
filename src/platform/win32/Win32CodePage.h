#pragma once

#include "platform/CodePage.h"

namespace snipvault::win32 {

// The system ANSI code page (CP_ACP).
class Win32CodePage : public CodePage {
  public:
    std::string toAnsi(const std::u16string& text) const override;
    std::u16string fromAnsi(const std::string& bytes) const override;
};

} // namespace snipvault::win32
