#include "platform/posix/RegFileSettings.h"

#include "platform/posix/PosixFs.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <sys/stat.h>

namespace snipvault::posix {

namespace {

constexpr char kRoot[] = "HKEY_CURRENT_USER\\";

// The program keeps some twenty short values here; other keys in the file are kept as they are,
// yet a settings file of this size is none of ours, and is neither read nor written.
constexpr std::uint64_t kMaxSettingsBytes = std::uint64_t{1} << 20;

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::optional<struct stat> statOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return st;
}

bool operator==(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A file's times have a grain of their own (up to 2 s on some file systems): a write within that
// grain of a look may leave every field as the look saw it.
constexpr time_t kTimeGrainSeconds = 2;

// The file is as it was when it was last seen, and had been so for longer than the grain.
bool unchangedSince(const struct stat& now, const struct stat& seen, time_t seenAt) {
    return now.st_dev == seen.st_dev && now.st_ino == seen.st_ino && now.st_size == seen.st_size &&
           now.st_mode == seen.st_mode && now.st_mtim == seen.st_mtim &&
           now.st_ctim == seen.st_ctim &&
           seenAt - std::max(seen.st_mtim.tv_sec, seen.st_ctim.tv_sec) > kTimeGrainSeconds;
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
           static_cast<std::uint64_t>(st.st_size) > kMaxSettingsBytes;
}

std::optional<RegValue> RegFileSettings::queryValue(const std::string& subKey,
                                                    const std::string& name) {
    auto content = readWholeFile(m_path, nullptr, kMaxSettingsBytes);
    if (!content) return std::nullopt;
    return RegFile(*content).find(kRoot + subKey, name);
}

// The file's text, "" for none yet; nullopt for a file that exists but cannot be read, which is
// left alone rather than replaced by a new one.
std::optional<std::string> RegFileSettings::contentForChange(std::optional<struct stat>& now) {
    now = statOf(m_path);
    if (now && m_seen && unchangedSince(*now, *m_seen, m_seenAt)) return m_content;
    m_seen.reset();
    int error = 0;
    auto content = readWholeFile(m_path, &error, kMaxSettingsBytes);
    if (!content && error != ENOENT) return std::nullopt;
    if (content && now) {
        m_content = *content;
        m_seen = now; // a write between the look and the read shows at the next look
        m_seenAt = std::time(nullptr);
    }
    return content.value_or(std::string());
}

// Most saves change no setting; the file then stays as it is, unless its mode went astray. A
// file system without modes shows its own mode after every write: that one is no stray.
bool RegFileSettings::change(RegFile& file, const std::optional<struct stat>& st,
                             const std::string& subKey, const std::string& name, std::uint32_t type,
                             const std::string& data, bool& write) {
    auto old = file.find(kRoot + subKey, name);
    const unsigned mode = st ? st->st_mode & 07777 : 0;
    if (old && old->type == type && old->data == data && st &&
        (mode == kFileMode || mode == m_modeAsWritten))
        return true;
    if (!file.set(kRoot + subKey, name, type, data)) return false;
    write = true;
    return true;
}

bool RegFileSettings::store(const RegFile& file) {
    if (!makeFolders(folderOf(m_path))) return false;
    if (!writeFileAtomically(m_path, file.text())) return false;
    const std::optional<struct stat> st = statOf(m_path);
    if (st) m_modeAsWritten = st->st_mode & 07777;
    return true;
}

bool RegFileSettings::setValue(const std::string& subKey, const std::string& name,
                               std::uint32_t type, const std::string& data) {
    if (m_changes) {
        Changes& c = *m_changes;
        if (!c.read) {
            c.read = true;
            if (auto content = contentForChange(c.seen)) c.file.emplace(*content);
        }
        return c.file && change(*c.file, c.seen, subKey, name, type, data, c.write);
    }
    std::optional<struct stat> st;
    auto content = contentForChange(st);
    if (!content) return false;
    RegFile file(*content);
    bool write = false;
    if (!change(file, st, subKey, name, type, data, write)) return false;
    return !write || store(file);
}

void RegFileSettings::beginChanges() {
    m_changes = Changes{};
}

bool RegFileSettings::endChanges() {
    if (!m_changes) return true;
    Changes c = std::move(*m_changes);
    m_changes.reset();
    return !c.write || store(*c.file);
}

} // namespace snipvault::posix
