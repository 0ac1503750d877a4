#pragma once

#include "history/History.h"

#include <functional>
#include <string>

namespace snipvault {

class Registry;
class StorageLocation;

// Where the history is kept, by the settings "Keep History", "History Texts" and "History Bytes"
// and by where the store is: never in a file on this machine while the store is in the start
// folder (a portable or synced copy), where the texts are kept for the run only.
class HistoryKeeping {
  public:
    HistoryKeeping(History& history, Registry& registry, const StorageLocation& location);

    // From the settings, once the store's location is chosen; what the user should hear of it
    // ("" for nothing): a damaged file set aside, a folder that cannot be written.
    std::u16string start();
    // The store moved to or from the start folder.
    void storeMoved();
    // The option "Keep a history": writes the setting (false when it was not written). Turned
    // off, the texts are forgotten; whether to delete the file is the caller's to ask
    // (History::deleteKept()).
    bool setKept(bool on);
    bool kept() const { return m_on; }

    // A number setting: a whole number from 1 to most, else byDefault.
    static std::size_t numberSetting(const std::u16string& value, std::size_t byDefault,
                                     std::size_t most);
    // Where the texts are kept, in a sentence for the History window: the file, or why they are
    // kept for this run only, or that the option is off.
    std::u16string whereKept() const;
    // What the user hears when a write of the history failed.
    std::u16string writeFailedText() const;

  private:
    void keep();

    History& m_history;
    Registry& m_registry;
    const StorageLocation& m_location;
    bool m_on = true;
};

} // namespace snipvault
