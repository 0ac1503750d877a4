#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace snipvault {

// How this system writes the text store. Windows keeps the legacy code page while it holds every
// text exactly, so earlier versions can still read the store; Linux writes UTF-8 always.
enum class StoreWriting { Utf8, LegacyWhenExact };

// The system's 8-bit code pages. Never throws.
class CodePage {
  public:
    virtual ~CodePage() = default;

    // The process ANSI code page (on Linux the locale's charset), for what the system itself
    // reads in it. Characters it cannot hold become "?"; bytes not valid in it, U+FFFD.
    virtual std::string toAnsi(const std::u16string& text) const = 0;
    virtual std::u16string fromAnsi(const std::string& bytes) const = 0;

    // The code page in which stores and settings were written before they were UTF-8: on
    // Windows the system's ANSI code page, on Linux the locale's charset unless that is UTF-8 or
    // ASCII, else Windows-1252. It does not follow a process that runs in UTF-8.
    //
    // The text in it only when every character converts exactly and back (no best fit, no
    // default character); otherwise nullopt.
    [[nodiscard]] virtual std::optional<std::string>
    toLegacyExact(const std::u16string& text) const = 0;
    // Bytes not valid in it decode to U+FFFD and set `invalid`, which is never cleared.
    virtual std::u16string fromLegacy(std::string_view bytes, bool& invalid) const = 0;

    virtual StoreWriting storeWriting() const = 0;
};

} // namespace snipvault
