#pragma once

#include <functional>
#include <string>

namespace snipvault {

class Program;
class Registry;

// The one save procedure, the load procedure and the storage location.
class Storage {
  public:
    Storage(Program& program, Registry& registry);

    // Writes the whole text store, then all nineteen settings. False when the text store could
    // not be written: then no setting was written and the previous store is whole.
    [[nodiscard]] bool SaveData();
    // Start-up only: texts, hotkey characters, options, geometry, clipboard check, buttons.
    void LoadData();
    // The Windows directory (or the folder that stands for it) with its trailing separator.
    std::string WindowsDir();
    bool FileExists(const std::string& path);
    // Start-up: a store in the current directory wins and the other location's copies go.
    void chooseLocation();
    // Moves the store; `save` is the caller's save, so a failure is reported like any other.
    void mnuSameDir_Click(const std::function<bool()>& save);

  private:
    void saveSettings();
    void loadTexts(const std::string& bytes);
    void loadHotkeys();
    void loadOptions();
    void loadGeometry();
    void checkClipboard();
    void enableCopyButtons();
    // Deletes the store and the old prefs file in dir, unless dir's store is keptDir's store.
    void removeStoreFiles(const std::string& dir, const std::string& keptDir);
    std::u16string getSetting(const std::u16string& name, const std::u16string& byDefault);
    void setSetting(const std::u16string& name, const std::u16string& data);

    Program& m_program;
    Registry& m_registry;
};

} // namespace snipvault
