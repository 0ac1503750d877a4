#pragma once

#include "platform/CodePage.h"

#include <optional>
#include <string>

namespace snipvault::fake {

// The ANSI code page is Latin-1: one byte a character, "?" for anything above 255. The legacy
// code page is Windows-1252, its five unassigned bytes invalid. Stores are written as Windows
// writes them unless `writing` says otherwise.
class FakeCodePage : public CodePage {
  public:
    std::string toAnsi(const std::u16string& text) const override;
    std::u16string fromAnsi(const std::string& bytes) const override;
    std::optional<std::string> toLegacyExact(const std::u16string& text) const override;
    std::u16string fromLegacy(std::string_view bytes, bool& invalid) const override;
    StoreWriting storeWriting() const override { return writing; }

    StoreWriting writing = StoreWriting::LegacyWhenExact;
};

} // namespace snipvault::fake
