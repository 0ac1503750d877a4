#include "storage/StoreEncoding.h"

#include "platform/CodePage.h"
#include "platform/Utf8.h"

namespace snipvault {

TextEncoding encodingOf(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Bom) || isValidUtf8(bytes)) return TextEncoding::Utf8;
    return TextEncoding::Legacy;
}

StoreDecoder::StoreDecoder(std::string_view whole, const CodePage& codePage)
    : m_codePage(codePage), m_encoding(encodingOf(whole)) {}

std::u16string StoreDecoder::decode(std::string_view part) {
    if (m_encoding == TextEncoding::Utf8) return utf8ToUtf16(part, m_unreadable);
    return m_codePage.fromLegacy(part, m_unreadable);
}

std::u16string decodeValue(std::string_view bytes, const CodePage& codePage) {
    return StoreDecoder(bytes, codePage).decode(bytes);
}

namespace {

bool isAscii(std::string_view bytes) {
    for (char b : bytes)
        if (static_cast<unsigned char>(b) >= 0x80) return false;
    return true;
}

// False when some text has no exact form in the legacy code page, or when the legacy bytes
// would read as other characters: beyond ASCII yet valid UTF-8 throughout (as "Ã©" in 1252 is
// the UTF-8 of "é"). The markers and line ends are ASCII, so the texts decide it alone.
bool encodeLegacy(const std::vector<const std::u16string*>& texts, const CodePage& codePage,
                  std::vector<std::string>& out) {
    out.reserve(texts.size());
    bool beyondAscii = false;
    bool allUtf8 = true;
    for (const std::u16string* text : texts) {
        auto legacy = codePage.toLegacyExact(*text);
        if (!legacy) return false;
        beyondAscii = beyondAscii || !isAscii(*legacy);
        allUtf8 = allUtf8 && isValidUtf8(*legacy);
        out.push_back(std::move(*legacy));
    }
    return !(beyondAscii && allUtf8);
}

} // namespace

StoreEncoder::StoreEncoder(const std::vector<const std::u16string*>& texts,
                           const CodePage& codePage)
    : m_texts(texts) {
    if (codePage.storeWriting() != StoreWriting::LegacyWhenExact) return;
    m_keepsCodePage = encodeLegacy(texts, codePage, m_legacy);
    m_marked = !m_keepsCodePage;
    if (m_marked) m_legacy.clear();
}

std::string_view StoreEncoder::preamble() const {
    return m_marked ? kUtf8Bom : std::string_view();
}

void StoreEncoder::appendTo(std::size_t i, std::string& out) {
    if (m_keepsCodePage) {
        out += m_legacy[i];
        return;
    }
    bool replaced = false;
    appendUtf8(*m_texts[i], out, replaced);
}

} // namespace snipvault
