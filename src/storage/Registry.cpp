#include "storage/Registry.h"

#include "platform/CodePage.h"
#include "platform/SettingsBackend.h"

namespace snipvault {

Registry::Registry(SettingsBackend& backend, const CodePage& codePage)
    : m_backend(backend), m_codePage(codePage) {}

std::u16string Registry::RegGetString(const std::u16string& subKey,
                                      const std::u16string& valueName,
                                      const std::u16string& defaultValue) {
    auto value = m_backend.queryValue(m_codePage.toAnsi(subKey), m_codePage.toAnsi(valueName));
    // Any other type, REG_EXPAND_SZ included, counts as no value at all.
    if (!value || value->type != kRegSz) return defaultValue;
    const std::string& data = value->data;
    return m_codePage.fromAnsi(data.substr(0, data.find('\0')));
}

void Registry::RegSetString(const std::u16string& subKey, const std::u16string& valueName,
                            const std::u16string& data) {
    m_backend.setValue(m_codePage.toAnsi(subKey), m_codePage.toAnsi(valueName), kRegSz,
                       m_codePage.toAnsi(data));
}

} // namespace snipvault
