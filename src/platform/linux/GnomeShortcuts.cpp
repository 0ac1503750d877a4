#include "platform/linux/GnomeShortcuts.h"

#include "platform/linux/GnomeShortcutList.h"

#include <algorithm>

namespace snipvault::session {
namespace {

constexpr int kSaved = 10, kRecent = 8;

std::vector<std::string> paths(const std::map<int, std::string>& written) {
    std::vector<std::string> out;
    for (const auto& [id, path] : written)
        out.push_back(path);
    return out;
}

} // namespace

GnomeShortcuts::GnomeShortcuts(Hotkeys& keys, Run run, std::string program, Environment env)
    : m_keys(keys), m_run(std::move(run)), m_program(std::move(program)), m_env(std::move(env)) {}

GnomeShortcuts::~GnomeShortcuts() {
    if (m_written.empty()) return;
    const std::vector<std::string> gone = paths(m_written);
    // Emptied before the sync so that the new list leaves our paths out; the copy still names the
    // entries to reset.
    m_written.clear();
    syncList();
    for (const std::string& path : gone)
        erase(path);
}

bool GnomeShortcuts::available(const Run& run) {
    const std::optional<std::string> list = run({"get", gnome::kListSchema, gnome::kListKey});
    // A list that prints but does not parse counts as unavailable, since syncList could not
    // rewrite it.
    return list && gnome::parseStrings(*list);
}

std::string GnomeShortcuts::entryName(int id) {
    if (id >= 0 && id < kSaved) return "Snipvault: copy saved text " + std::to_string(id + 1);
    if (id >= kFirstRecentId && id < kFirstRecentId + kRecent)
        return "Snipvault: copy recent text " + std::to_string(id - kFirstRecentId + 1);
    if (id == kHistoryId) return "Snipvault: open the History window";
    return "Snipvault key " + std::to_string(id);
}

bool GnomeShortcuts::bind(int id, HotkeyKey key) {
    if (m_bound.count(id)) return false;
    const bool grabbed = m_keys.bind(id, key);
    // Kept even when the grab failed, so that enable can still write the key.
    m_bound.emplace(id, key);
    if (!m_enabled) return grabbed;
    const bool written = write(id, key) && syncList();
    return grabbed || written;
}

bool GnomeShortcuts::unbind(int id) {
    const bool grabbed = m_keys.unbind(id);
    m_bound.erase(id);
    auto it = m_written.find(id);
    if (it == m_written.end()) return grabbed;
    const std::string path = it->second;
    m_written.erase(it);
    // Out of the list first, so the desktop lets go of the key before its entry empties.
    syncList();
    erase(path);
    return true;
}

void GnomeShortcuts::removeLeftovers() {
    const std::optional<std::string> text = m_run({"get", gnome::kListSchema, gnome::kListKey});
    const auto list = text ? gnome::parseStrings(*text) : std::nullopt;
    if (!list) return;
    std::vector<std::string> ours;
    for (const std::string& path : *list)
        if (gnome::isOurs(path) && std::find(ours.begin(), ours.end(), path) == ours.end())
            ours.push_back(path);
    // If the list could not be written, the entries are still listed and keep their contents.
    if (ours.empty() || !syncList()) return;
    for (const std::string& path : ours)
        erase(path);
}

void GnomeShortcuts::enable() {
    if (m_enabled) return;
    m_enabled = true;
    // A key that cannot be written does not hold up the others, and one sync lists them all.
    for (const auto& [id, key] : m_bound)
        write(id, key);
    syncList();
}

std::string GnomeShortcuts::keyList() const {
    std::string out;
    std::size_t n = 0;
    for (const auto& [id, key] : m_bound) {
        // n is already raised when compared: with three keys the second gets ", " (2 of 3) and the
        // third " and ".
        if (n++) out += n == m_bound.size() ? " and " : ", ";
        out += key.name();
    }
    return out.empty() ? out : "Ctrl+Shift+" + out;
}

bool GnomeShortcuts::write(int id, HotkeyKey key) {
    const std::optional<std::string> command = hotkeyCommand(m_program, m_env, key);
    const std::optional<std::string> binding = gnome::accelerator(key);
    if (!command || !binding) return false;
    const std::string path = gnome::entryPath(key);
    const std::string schema = std::string(gnome::kEntrySchema) + ":" + path;
    const bool ok = m_run({"set", schema, "name", gnome::formatString(entryName(id))}) &&
                    m_run({"set", schema, "command", gnome::formatString(*command)}) &&
                    m_run({"set", schema, "binding", gnome::formatString(*binding)});
    // A failure may come after the name or command was set, so the partial entry is reset and
    // never reaches m_written.
    if (!ok) {
        erase(path);
        return false;
    }
    m_written[id] = path;
    return true;
}

void GnomeShortcuts::erase(const std::string& path) {
    m_run({"reset-recursively", std::string(gnome::kEntrySchema) + ":" + path});
}

bool GnomeShortcuts::syncList() {
    // Read afresh each time, so that changes other programs made since the last sync survive.
    const std::optional<std::string> text = m_run({"get", gnome::kListSchema, gnome::kListKey});
    const auto list = text ? gnome::parseStrings(*text) : std::nullopt;
    if (!list) return false;
    std::vector<std::string> next;
    for (const std::string& path : *list)
        if (!gnome::isOurs(path)) next.push_back(path);
    // Ours go last, in id order: /x/, ours, /y/ becomes /x/, /y/, ours.
    for (const auto& [id, path] : m_written)
        next.push_back(path);
    if (next == *list) return true;
    return m_run({"set", gnome::kListSchema, gnome::kListKey, gnome::formatStrings(next)})
        .has_value();
}

} // namespace snipvault::session
