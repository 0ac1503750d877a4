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

    const std::string& charset() const { return m_charset; }

  private:
    std::string m_charset;
    bool m_utf8; // converted directly: the usual case, and several times faster than iconv
    iconv_t m_toAnsi;
    iconv_t m_fromAnsi;
};

} // namespace snipvault::posix
