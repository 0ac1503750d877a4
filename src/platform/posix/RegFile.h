#pragma once

#include "platform/SettingsBackend.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace snipvault::posix {

// A REGEDIT4 text file held as its lines, so that everything the program does not change is
// written back byte for byte: other keys, other values, comments and broken lines alike.
// Key paths are full ("HKEY_CURRENT_USER\Software\..."); keys and names match case-insensitively
// as in the registry. Any bytes parse; what cannot be understood is never a value.
class RegFile {
  public:
    explicit RegFile(const std::string& content);

    // The last definition of the value in the file; nullopt when absent, deleted or unreadable.
    std::optional<RegValue> find(const std::string& keyPath, const std::string& name) const;
    // Replaces the value's definition in place, or adds it to its key (adding the key when
    // missing). False when the name cannot be written in this format (a line break in it).
    bool set(const std::string& keyPath, const std::string& name, std::uint32_t type,
             const std::string& data);

    std::string text() const;

  private:
    struct Entry {
        std::size_t first = 0, end = 0; // line range, continuation lines included
        std::string name;
        std::string data; // everything after "=", continuation lines joined
    };
    // Calls section(key, header line) for each section header that names a key, and for each
    // line of a section it said yes to, visit(entry, whether the line names a value).
    template <class Section, class Visit> void walk(Section section, Visit visit) const;
    // Calls visit(entry) for each value line of the sections named keyPath; also reports the
    // line after the last line of the last such section.
    template <class Visit>
    std::optional<std::size_t> forEachValue(const std::string& keyPath, Visit visit) const;
    std::size_t entryEnd(std::size_t line) const;
    void insertLines(std::size_t at, const std::vector<std::string>& lines);
    static std::string indexKey(std::string_view keyPath, std::string_view name);

    // Every key's values by key and name, made at the first look and dropped by a change: a save
    // looks up every value of the file in turn and most saves change none.
    mutable std::optional<std::unordered_map<std::string, std::string>> m_index;

    std::vector<std::string> m_lines; // each with its own line end, the last one maybe without
    std::string m_eol;
};

} // namespace snipvault::posix
