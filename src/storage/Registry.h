#pragma once

#include <string>

namespace snipvault {

class SettingsBackend;
class CodePage;

inline constexpr char16_t kSettingsKey[] = u"Software\\ovx\\svlt";

// String values under HKEY_CURRENT_USER. Every string is written in UTF-8; a value read is
// UTF-8 when it is valid UTF-8, else in the legacy code page, as earlier versions wrote it.
class Registry {
  public:
    Registry(SettingsBackend& backend, const CodePage& codePage);
    // The value's text, or the default when there is no usable REG_SZ value. Cut at a NUL.
    std::u16string RegGetString(const std::u16string& subKey, const std::u16string& valueName,
                                const std::u16string& defaultValue);
    // Stores a REG_SZ without a terminating NUL. False when the value was not written.
    bool RegSetString(const std::u16string& subKey, const std::u16string& valueName,
                      const std::u16string& data);
    // The values set between these are stored as one change (see SettingsBackend).
    void beginChanges();
    bool endChanges();
    // The settings are kept somewhere far too large to be read: every value reads as absent.
    bool storeTooLarge() const;

  private:
    SettingsBackend& m_backend;
    const CodePage& m_codePage;
};

} // namespace snipvault
