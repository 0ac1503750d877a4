#pragma once

#include "storage/StoreSync.h"

#include <string>
#include <vector>

namespace snipvault {

class CodePage;
class Files;
class Forms;
class Registry;
class StorageLocation;

// What became of the store on disk that the user should hear of: the texts of another writer
// taken in, and the copies kept beside the store of what could not be.
struct StoreNews {
    bool tookIn = false;
    // Another writer's store, kept whole where one of its saved texts and ours differ.
    std::vector<std::string> conflictCopies;
    // The store as it was, ending before its last section, kept before a save replaced it.
    std::string incompleteCopy;
    bool any() const { return tookIn || !conflictCopies.empty() || !incompleteCopy.empty(); }
};

// What one save reached: the text store's file, and every value of the settings.
struct SaveResult {
    bool texts = false;
    bool settings = false;
    // The texts were not written because the store there cannot be read: nothing is saved over
    // a store whose texts were never seen.
    bool unreadableStore = false;
    explicit operator bool() const { return texts && settings; }
};

// The one save procedure and the load procedure: the text store, then the settings. Reads and
// writes only: what the program does after a load or a save is its own.
class Storage {
  public:
    Storage(Files& files, const CodePage& codePage, Registry& registry, Forms& forms,
            StorageLocation& location);

    // Writes the whole text store, then all nineteen settings. What another writer left in the
    // store since this copy last saw it is merged in first (storeChanged). When the text store
    // could not be written, no setting was written and the previous store is whole. A file far too
    // large to be a store is never saved over. Settings kept in a file far too large to read are
    // not written either; start-up told of that, so it counts as no failure here.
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
    // Whether the store is there but could not be read at the load, nor since.
    bool storeUnreadable() const { return m_storeUnreadable; }

    // The store may have changed on disk: another writer's texts are merged into the windows
    // (no save follows). False when a conflict copy that the merge needed could not be written:
    // then nothing was taken in.
    bool storeChanged();
    // What the user should hear of since the last call.
    StoreNews takeNews();

  private:
    bool catchUp(const std::string& path, StoreSync::Look how);
    bool keepCopy(const char* kind, const std::string& bytes, std::string& name);
    StoreTexts shownTexts() const;
    void show(const StoreTexts& texts);
    bool saveSettings();
    void loadTexts(const std::string& path, const std::string& bytes);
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
    StoreSync m_sync;
    StoreNews m_news;
    bool m_storeUnreadable = false;
    bool m_loadedUnreadable = false;
    bool m_storeTooLarge = false;
    bool m_settingsTooLarge = false;
};

} // namespace snipvault
