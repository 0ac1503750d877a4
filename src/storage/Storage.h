#pragma once

#include <string>

namespace snipvault {

class Clipboard;
class CodePage;
class Files;
class Forms;
class Registry;
class StorageLocation;

// The one save procedure and the load procedure: the text store, then the settings.
class Storage {
  public:
    Storage(Files& files, const CodePage& codePage, Registry& registry, Clipboard& clipboard,
            Forms& forms, StorageLocation& location);

    // Writes the whole text store, then all nineteen settings. False when the text store could
    // not be written: then no setting was written and the previous store is whole.
    [[nodiscard]] bool SaveData();
    // Start-up only: texts, hotkey characters, options, geometry, clipboard check, buttons.
    void LoadData();
    // Whether the store LoadData read held bytes that could not be read (now U+FFFD).
    bool loadedUnreadable() const { return m_loadedUnreadable; }

  private:
    void saveSettings();
    void loadTexts(const std::string& bytes);
    void loadHotkeys();
    void loadOptions();
    void loadGeometry();
    void checkClipboard();
    std::u16string getSetting(const std::u16string& name, const std::u16string& byDefault);
    void setSetting(const std::u16string& name, const std::u16string& data);

    Files& m_files;
    const CodePage& m_codePage;
    Registry& m_registry;
    Clipboard& m_clipboard;
    Forms& m_forms;
    StorageLocation& m_location;
    bool m_loadedUnreadable = false;
};

} // namespace snipvault
