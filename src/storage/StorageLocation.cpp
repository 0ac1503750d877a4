#include "storage/StorageLocation.h"

#include "platform/Files.h"

namespace snipvault {

namespace {
constexpr char kPrefsName[] = "svltprefs.ini";
}

bool oversizedStore(Files& files, const std::string& path) {
    const auto size = files.fileSize(path);
    return size && *size > kMaxStoreBytes;
}

StorageLocation::StorageLocation(Files& files) : m_files(files) {}

std::string StorageLocation::WindowsDir() {
    std::string dir = m_files.windowsDirectory();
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
    if (!oversizedStore(m_files, dir + kStoreName)) m_files.remove(dir + kStoreName);
    m_files.remove(dir + kPrefsName);
}

} // namespace snipvault
