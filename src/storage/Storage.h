#pragma once

#include <string>

namespace snipvault {

class CodePage;
class Files;
class Forms;
class Registry;
class StorageLocation;

// What one save reached: the text store's file, and every value of the settings.
struct SaveResult {
    bool texts = false;
    bool settings = false;
    explicit operator bool() const { return texts && settings; }
};

// The one save procedure and the load procedure: the text store, then the settings. Reads and
// writes only: what the program does after a load or a save is its own.
class Storage {
  public:
    Storage(Files& files, const CodePage& codePage, Registry& registry, Forms& forms,
            StorageLocation& location);

    // Writes the whole text store, then all nineteen settings. When the text store could not be
    // written, no setting was written and the previous store is whole. A file far too large to
    // be a store is never saved over. Settings kept in a file far too large to read are not
    // written either; start-up told of that, so it counts as no failure here.
    [[nodiscard]] SaveResult SaveData();
    // Start-up only: texts, hotkey characters, options, geometry. False when no store could be
    // had (nor created): then nothing was loaded, settings included.
    bool LoadData();
    // Whether the store LoadData read held bytes that could not be read (now U+FFFD).
    bool loadedUnreadable() const { return m_loadedUnreadable; }
    // Whether LoadData found the store too large to be one (it started with no texts) or the
    // settings too large to be read (it started with the usual ones).
    bool storeTooLarge() const { return m_storeTooLarge; }
    bool settingsTooLarge() const { return m_settingsTooLarge; }

  private:
    bool saveSettings();
    void loadTexts(const std::string& bytes);
    void loadHotkeys();
    void loadOptions();
    void loadGeometry();
    std::u16string getSetting(const std::u16string& name, const std::u16string& byDefault);
    bool setSetting(const std::u16string& name, const std::u16string& data);

    Files& m_files;
    const CodePage& m_codePage;
    Registry& m_registry;
    Forms& m_forms;
    StorageLocation& m_location;
    bool m_loadedUnreadable = false;
    bool m_storeTooLarge = false;
    bool m_settingsTooLarge = false;
};

} // namespace snipvault
