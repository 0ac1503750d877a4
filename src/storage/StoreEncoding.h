#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace snipvault {

class CodePage;

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

enum class TextEncoding { Utf8, Legacy };

// The rule for stored bytes, decided once for all of them: with the byte order mark, or valid
// UTF-8 throughout, they are UTF-8; anything else was written in the legacy code page. ASCII
// reads the same either way, and 8-bit text beyond it is almost never valid UTF-8, so stores of
// earlier versions read as they always did.
TextEncoding encodingOf(std::string_view bytes);

// Decodes the parts (lines) of one store in the encoding chosen for its whole content. The
// mark is not removed: it sits on the store's first line, which the reader skips.
class StoreDecoder {
  public:
    StoreDecoder(std::string_view whole, const CodePage& codePage);

    std::u16string decode(std::string_view part);
    // Whether some part decoded so far held bytes that could not be read (now U+FFFD).
    bool unreadable() const { return m_unreadable; }

  private:
    const CodePage& m_codePage;
    TextEncoding m_encoding;
    bool m_unreadable = false;
};

// One settings value, by the same rule.
std::u16string decodeValue(std::string_view bytes, const CodePage& codePage);

// The texts of one store in the one encoding chosen for all of them, as the system writes
// stores (CodePage::storeWriting): UTF-8 without the mark; or the legacy code page when every
// text converts exactly and the bytes cannot be taken for UTF-8, else UTF-8 after the mark,
// which tells the system's editors, and this reader after any damage, that the file is not in
// its code page. Lone surrogates are written as U+FFFD.
class StoreEncoder {
  public:
    // The texts must outlive the encoder.
    StoreEncoder(const std::vector<const std::u16string*>& texts, const CodePage& codePage);

    // What goes before the first line: the byte order mark, or nothing.
    std::string_view preamble() const;
    // Appends the bytes of *texts[i] to out.
    void appendTo(std::size_t i, std::string& out);

  private:
    const std::vector<const std::u16string*>& m_texts;
    bool m_keepsCodePage = false;
    std::vector<std::string> m_legacy; // the texts' bytes then
    bool m_marked = false;
};

} // namespace snipvault
