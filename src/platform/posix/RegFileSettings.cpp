#include "platform/posix/RegFileSettings.h"

#include "platform/posix/PosixFs.h"
#include "platform/posix/RegFile.h"

#include <cerrno>
#include <sys/stat.h>

namespace snipvault::posix {

namespace {

constexpr char kRoot[] = "HKEY_CURRENT_USER\\";

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool modeIsPrivate(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 07777) == kFileMode;
}

} // namespace

RegFileSettings::RegFileSettings()
    : RegFileSettings(xdgFolder("XDG_CONFIG_HOME", ".config") + "/ovx/svlt.reg") {}

RegFileSettings::RegFileSettings(std::string path) : m_path(std::move(path)) {
    // Most saves leave this file alone, so leftovers of a cut write are looked for at start.
    removeLeftoverTemps(m_path);
}

bool RegFileSettings::tooLarge() {
    struct stat st {};
    return ::stat(m_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           static_cast<std::uint64_t>(st.st_size) > kMaxReadBytes;
}

std::optional<RegValue> RegFileSettings::queryValue(const std::string& subKey,
                                                    const std::string& name) {
    auto content = readWholeFile(m_path);
    if (!content) return std::nullopt;
    return RegFile(*content).find(kRoot + subKey, name);
}

void RegFileSettings::setValue(const std::string& subKey, const std::string& name,
                               std::uint32_t type, const std::string& data) {
    int error = 0;
    auto content = readWholeFile(m_path, &error);
    // A file that exists but cannot be read is left alone rather than replaced by a new one.
    if (!content && error != ENOENT) return;
    RegFile file(content.value_or(std::string()));
    // Most saves change no setting; the file then stays as it is, unless its mode went astray.
    auto old = file.find(kRoot + subKey, name);
    if (old && old->type == type && old->data == data && modeIsPrivate(m_path)) return;
    if (!file.set(kRoot + subKey, name, type, data)) return;
    if (!makeFolders(folderOf(m_path))) return;
    writeFileAtomically(m_path, file.text());
}

} // namespace snipvault::posix
