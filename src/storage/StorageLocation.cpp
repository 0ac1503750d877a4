#include "storage/StorageLocation.h"

#include "platform/Files.h"
#include "storage/StoreMerge.h"
#include "storage/TextStore.h"

namespace snipvault {

namespace {
constexpr char kPrefsName[] = "svltprefs.ini";
}

bool oversizedStore(Files& files, const std::string& path) {
    const auto size = files.fileSize(path);
    return size && *size > kMaxStoreBytes;
}

std::optional<std::string> freeStoreName(Files& files, const std::string& dir, const char* kind) {
    for (int n = 1; n <= 1000; ++n) {
        std::string name = dir + "svlt-" + kind + "-" + std::to_string(n) + ".ini";
        if (!files.stamp(name)) return name;
    }
    return std::nullopt;
}

StorageLocation::StorageLocation(Files& files, const CodePage& codePage)
    : m_files(files), m_codePage(codePage) {}

std::string StorageLocation::WindowsDir() {
    std::string dir = m_files.defaultStoreFolder();
    if (!dir.empty() && dir.back() != m_files.separator()) dir += m_files.separator();
    return dir;
}

bool StorageLocation::FileExists(const std::string& path) {
    try {
        return m_files.exists(path);
    } catch (...) {
        return false;
    }
}

void StorageLocation::chooseLocation() {
    // Someone who can write the start folder must not be able to choose the file we write.
    const bool here = FileExists(kStoreName);
    m_refusedStartStore = here && !m_files.isOwnFile(kStoreName);
    // Started in the Windows directory itself (as the login entry does for a store kept there),
    // the store found is that folder's own: the usual location, the option stays clear.
    const bool usual = here && m_files.sameFile(kStoreName, WindowsDir() + kStoreName);
    moveTo(here && !m_refusedStartStore && !usual);
    if (m_startFolder) removeOtherStore();
}

std::vector<std::string> StorageLocation::conflictCopies() {
    // Ours, Syncthing's, and those of the sync tools that put the words in brackets (Dropbox's
    // "conflicted copy", Nextcloud's and ownCloud's "conflicted copy", "Conflict").
    std::vector<std::string> found;
    for (const char* pattern :
         {"svlt-conflict-*.ini", "svlt.sync-conflict-*.ini", "svlt (*onflict*).ini"}) {
        std::vector<std::string> names = m_files.matching(m_storeDir, pattern);
        found.insert(found.end(), names.begin(), names.end());
    }
    return found;
}

void StorageLocation::moveTo(bool startFolder) {
    m_startFolder = startFolder;
    m_storeDir = startFolder ? "" : WindowsDir();
}

bool StorageLocation::moveStore(bool startFolder, const std::function<bool()>& save) {
    moveTo(startFolder);
    if (!save()) return false;
    removeOtherStore();
    return true;
}

void StorageLocation::removeOtherStore() {
    if (m_startFolder)
        removeStoreFiles(WindowsDir(), m_storeDir);
    else
        removeStoreFiles("", m_storeDir);
}

void StorageLocation::removeStoreFiles(const std::string& dir, const std::string& keptDir) {
    // When both locations are one folder, the file to delete is the store itself.
    if (m_files.sameFile(dir + kStoreName, keptDir + kStoreName)) return;
    const std::string store = dir + kStoreName;
    if (holdsOwnTexts(store, keptDir + kStoreName))
        keepAside(dir);
    else if (!oversizedStore(m_files, store))
        m_files.remove(store);
    m_files.remove(dir + kPrefsName);
}

// Whether the store holds a text that the kept one does not, or cannot be read to tell.
bool StorageLocation::holdsOwnTexts(const std::string& store, const std::string& kept) {
    if (!m_files.stamp(store) || oversizedStore(m_files, store)) return false;
    const std::optional<std::string> bytes = m_files.read(store);
    if (!bytes) return true;
    const std::optional<std::string> keptBytes = m_files.read(kept);
    const TextStore format(m_codePage);
    const StoreTexts keptTexts = keptBytes ? textsOf(format.read(*keptBytes), {}) : StoreTexts{};
    return !allTextsIn(textsOf(format.read(*bytes), {}), keptTexts);
}

// The user finds it by its name; a rename that fails leaves the store where it was.
void StorageLocation::keepAside(const std::string& dir) {
    const std::optional<std::string> name = freeStoreName(m_files, dir, "kept");
    if (name && m_files.rename(dir + kStoreName, *name)) m_keptAside = *name;
}

} // namespace snipvault
