#pragma once

#include "platform/CodePage.h"

namespace snipvault::win32 {

// The ANSI code page of the process (CP_ACP) for toAnsi and fromAnsi; the system's own ANSI
// code page as the legacy one, so that a process that runs in UTF-8 still reads old stores as
// they were written.
class Win32CodePage : public CodePage {
  public:
    Win32CodePage();
    // For tests: a given legacy code page.
    explicit Win32CodePage(unsigned legacyCodePage) : m_legacy(legacyCodePage) {}

    std::string toAnsi(const std::u16string& text) const override;
    std::u16string fromAnsi(const std::string& bytes) const override;
    std::optional<std::string> toLegacyExact(const std::u16string& text) const override;
    std::u16string fromLegacy(std::string_view bytes, bool& invalid) const override;
    StoreWriting storeWriting() const override { return StoreWriting::LegacyWhenExact; }

    unsigned legacyCodePage() const { return m_legacy; }

  private:
    unsigned m_legacy;
};

} // namespace snipvault::win32
