#include "storage/Registry.h"

#include "platform/SettingsBackend.h"
#include "platform/Utf8.h"
#include "storage/StoreEncoding.h"

namespace snipvault {

Registry::Registry(SettingsBackend& backend, const CodePage& codePage)
    : m_backend(backend), m_codePage(codePage) {}

std::u16string Registry::RegGetString(const std::u16string& subKey, const std::u16string& valueName,
                                      const std::u16string& defaultValue) {
    auto value = m_backend.queryValue(utf16ToUtf8(subKey), utf16ToUtf8(valueName));
    // Any other type, REG_EXPAND_SZ included, counts as no value at all.
    if (!value || value->type != kRegSz) return defaultValue;
    const std::string& data = value->data;
    // The cut comes before decoding, so bytes after the NUL cannot sway the choice of encoding.
    // Without a NUL, find gives npos and substr keeps the whole value.
    return decodeValue(std::string_view(data).substr(0, data.find('\0')), m_codePage);
}

bool Registry::RegSetString(const std::u16string& subKey, const std::u16string& valueName,
                            const std::u16string& data) {
    return m_backend.setValue(utf16ToUtf8(subKey), utf16ToUtf8(valueName), kRegSz,
                              utf16ToUtf8(data));
}

void Registry::beginChanges() {
    m_backend.beginChanges();
}

bool Registry::endChanges() {
    return m_backend.endChanges();
}

bool Registry::storeTooLarge() const {
    return m_backend.tooLarge();
}

} // namespace snipvault
