#include "platform/fake/FakeFiles.h"

#include <utility>

namespace snipvault::fake {

std::string FakeFiles::full(const std::string& path) const {
    if (path.find('\\') == std::string::npos) return currentDir + "\\" + path;
    return path;
}

bool FakeFiles::writable(const std::string& fullPath) const {
    for (const auto& folder : readOnlyFolders) {
        std::string f = folder.empty() ? currentDir : folder;
        if (fullPath.rfind(f + "\\", 0) == 0) return false;
    }
    return true;
}

std::optional<std::string> FakeFiles::readOrCreate(const std::string& path) {
    std::string f = full(path);
    log.push_back("read " + path);
    if (unreadable.count(f)) return std::nullopt;
    auto it = files.find(f);
    if (it != files.end()) return it->second;
    if (!writable(f)) return std::nullopt;
    files[f] = "";
    return std::string();
}

std::optional<std::string> FakeFiles::read(const std::string& path) {
    std::string f = full(path);
    log.push_back("read " + path);
    auto it = files.find(f);
    if (it == files.end() || unreadable.count(f)) return std::nullopt;
    return it->second;
}

std::optional<FileStamp> FakeFiles::stamp(const std::string& path) {
    std::string f = full(path);
    auto it = files.find(f);
    if (it == files.end()) return std::nullopt;
    const auto touched = touches.find(f);
    const std::int64_t modified =
        coarseTimes.count(f) ? 0
                             : static_cast<std::int64_t>(std::hash<std::string>{}(it->second) >> 1);
    return FileStamp{it->second.size(), modified + (touched == touches.end() ? 0 : touched->second),
                     0, std::hash<std::string>{}(f)};
}

bool FakeFiles::replace(const std::string& path, const std::string& bytes) {
    std::string f = full(path);
    log.push_back("replace " + path);
    if (!writable(f) || foreign.count(f)) return false;
    files[f] = bytes;
    return true;
}

bool FakeFiles::exists(const std::string& pattern) {
    std::string f = full(pattern);
    return files.count(f) > 0 && hidden.count(f) == 0;
}

bool FakeFiles::isOwnFile(const std::string& path) {
    std::string f = full(path);
    return files.count(f) > 0 && foreign.count(f) == 0;
}

std::optional<std::uint64_t> FakeFiles::fileSize(const std::string& path) {
    std::string f = full(path);
    auto it = files.find(f);
    if (it == files.end()) return std::nullopt;
    auto size = sizes.find(f);
    return size != sizes.end() ? size->second : it->second.size();
}

void FakeFiles::remove(const std::string& path) {
    std::string f = full(path);
    log.push_back("remove " + path);
    if (writable(f) && !foreign.count(f)) files.erase(f);
}

bool FakeFiles::rename(const std::string& from, const std::string& to) {
    std::string f = full(from), t = full(to);
    log.push_back("rename " + from + " " + to);
    auto it = files.find(f);
    if (it == files.end() || files.count(t) || !writable(f) || foreign.count(f)) return false;
    files[t] = std::move(it->second);
    files.erase(f);
    return true;
}

namespace {
bool wildcardMatch(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return name.empty();
    if (pattern[0] == '*')
        return wildcardMatch(pattern.substr(1), name) ||
               (!name.empty() && wildcardMatch(pattern, name.substr(1)));
    return !name.empty() && (pattern[0] == '?' || pattern[0] == name[0]) &&
           wildcardMatch(pattern.substr(1), name.substr(1));
}
} // namespace

std::vector<std::string> FakeFiles::matching(const std::string& folder,
                                             const std::string& pattern) {
    std::vector<std::string> found;
    const std::string dir = full(folder + "x");
    const std::string prefix = dir.substr(0, dir.size() - 1);
    for (const auto& [name, bytes] : files) {
        if (name.rfind(prefix, 0) != 0 || hidden.count(name)) continue;
        const std::string leaf = name.substr(prefix.size());
        if (leaf.find('\\') == std::string::npos && wildcardMatch(pattern, leaf))
            found.push_back(folder + leaf);
    }
    return found;
}

bool FakeFiles::sameFile(const std::string& a, const std::string& b) {
    std::string fa = full(a), fb = full(b);
    auto folder = [](const std::string& p) { return p.substr(0, p.rfind('\\')); };
    if (fa == fb)
        return files.count(fa) > 0 || folder(fa) == currentDir || folder(fa) == windowsDir;
    return false;
}

} // namespace snipvault::fake
