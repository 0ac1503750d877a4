#pragma once

#include "platform/CodePage.h"

#include <iconv.h>
#include <string>

namespace snipvault::posix {

// The charset of the user's locale, through iconv. The locale must be set before this is built:
// main calls setlocale(LC_ALL, "") first, otherwise the charset is plain ASCII.
// Single-threaded use only: the converters keep state between calls.
class IconvCodePage : public CodePage {
  public:
    IconvCodePage();
    // For tests and for a charset that is not the locale's.
    explicit IconvCodePage(const std::string& charset);
    ~IconvCodePage() override;
    IconvCodePage(const IconvCodePage&) = delete;
    IconvCodePage& operator=(const IconvCodePage&) = delete;

    std::string toAnsi(const std::u16string& text) const override;
    std::u16string fromAnsi(const std::string& bytes) const override;
    std::optional<std::string> toLegacyExact(const std::u16string& text) const override;
    std::u16string fromLegacy(std::string_view bytes, bool& invalid) const override;
    // Linux programs read UTF-8 whatever the locale, so the store is written in it always.
    StoreWriting storeWriting() const override { return StoreWriting::Utf8; }

    const std::string& charset() const { return m_ansi.name; }
    const std::string& legacyCharset() const { return m_legacy.name; }

  private:
    // Both directions between the program's UTF-16 and one charset.
    struct Converters {
        std::string name;
        iconv_t to;
        iconv_t from;
    };
    static Converters open(const std::string& charset);
    static std::string legacyFor(const Converters& ansi);
    static void close(Converters& c);

    Converters m_ansi;
    Converters m_legacy;
};

} // namespace snipvault::posix
