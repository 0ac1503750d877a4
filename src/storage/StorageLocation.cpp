#include "storage/StorageLocation.h"

#include "platform/Files.h"
#include "ui/Controls.h"

namespace snipvault {

namespace {
constexpr char kPrefsName[] = "svltprefs.ini";
}

StorageLocation::StorageLocation(Files& files, MenuItem& sameDir)
    : m_files(files), m_sameDir(sameDir) {}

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
    if (FileExists(kStoreName)) {
        IniDir = "";
        m_sameDir.setChecked(true);
        removeStoreFiles(WindowsDir(), "");
    } else {
        IniDir = WindowsDir();
    }
}

void StorageLocation::mnuSameDir_Click(const std::function<bool()>& save) {
    if (m_sameDir.checked()) {
        m_sameDir.setChecked(false);
        IniDir = WindowsDir();
        if (!save()) return;
        removeStoreFiles("", IniDir);
    } else {
        m_sameDir.setChecked(true);
        IniDir = "";
        if (!save()) return;
        removeStoreFiles(WindowsDir(), IniDir);
    }
}

void StorageLocation::removeStoreFiles(const std::string& dir, const std::string& keptDir) {
    // When both locations are one folder, the file to delete is the store itself.
    if (m_files.sameFile(dir + kStoreName, keptDir + kStoreName)) return;
    m_files.remove(dir + kStoreName);
    m_files.remove(dir + kPrefsName);
}

} // namespace snipvault
