#pragma once

#include "platform/LoginStart.h"

#include <string>

namespace snipvault::win32 {

// Start at login through the value "Snipvault" of the user's Run key (HKEY_CURRENT_USER,
// Software\Microsoft\Windows\CurrentVersion\Run): this program's quoted full path and
// "--folder FOLDER", since a Run value names no working folder.
class Win32RunEntry : public LoginStart {
  public:
    bool enabled() override;
    bool startsIn(const std::string& folder) override;
    std::u16string refusal(const std::string& folder) override;
    bool write(const std::string& folder) override;
    bool remove() override;

    // One argument quoted as CommandLineToArgvW and the C runtime read it back: backslashes
    // count only before a quote.
    static std::wstring quoted(const std::wstring& arg);
    // The value that starts program in folder.
    static std::wstring commandLine(const std::wstring& program, const std::wstring& folder);
};

} // namespace snipvault::win32
