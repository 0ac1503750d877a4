#include "storage/StoreEncoding.h"

#include "platform/CodePage.h"
#include "storage/Utf8.h"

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

EncodedTexts encodeTexts(const std::vector<std::u16string>& texts, const CodePage& codePage) {
    EncodedTexts out;
    out.texts.reserve(texts.size());
    if (codePage.storeWriting() == StoreWriting::LegacyWhenExact) {
        for (const auto& text : texts) {
            auto legacy = codePage.toLegacyExact(text);
            if (!legacy) break;
            out.texts.push_back(std::move(*legacy));
        }
        if (out.texts.size() == texts.size()) {
            out.encoding = TextEncoding::Legacy;
            return out;
        }
        out.texts.clear();
        out.preamble = kUtf8Bom;
    }
    for (const auto& text : texts)
        out.texts.push_back(utf16ToUtf8(text));
    return out;
}

} // namespace snipvault
