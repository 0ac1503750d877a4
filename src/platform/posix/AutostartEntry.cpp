/*
 * Manages the desktop file that starts the program at login with a folder argument. write first
 * asks refusal whether both paths can be carried, then quotes the arguments with execLine and
 * replaces the file. For reading, entryArguments takes the Exec value and execArguments undoes the
 * quoting, so enabled and startsIn compare plain arguments, not file text. Nothing is cached: each
 * query reads the file again.
 */
#include "platform/posix/AutostartEntry.h"

#include "platform/posix/PosixFs.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace snipvault::posix {
namespace {

constexpr char kFolderOption[] = "--folder";

// Well-formed UTF-8 (no overlong forms, no surrogates): desktop entries are UTF-8 text.
bool validUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // How many continuation bytes the lead byte calls for. Bytes 0x80 to 0xC1 and 0xF5 upward
        // start no valid character, which also rules out two-byte overlong forms.
        const int extra = c < 0x80                ? 0
                          : c >= 0xC2 && c < 0xE0 ? 1
                          : c >= 0xE0 && c < 0xF0 ? 2
                          : c >= 0xF0 && c < 0xF5 ? 3
                                                  : -1;
        // The last continuation byte, at i + extra, must lie inside the string before the loop
        // below reads it.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) return false;
        // The mask keeps the lead byte's own bits. For E2 82 AC, extra is 2 and the mask 0x0F, so
        // cp goes from 2 to 0x82 to 0x20AC.
        unsigned cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto t = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// The cast keeps bytes from 0x80 up, which belong to UTF-8 text, from counting as negative and so
// as controls.
bool hasControl(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

bool hasAnyOf(const std::string& s, const char* set) {
    return s.find_first_of(set) != std::string::npos;
}

// An argument that needs no quotes: none of the characters the Exec rules reserve.
bool plain(const std::string& arg) {
    // Unquoted, an empty argument would vanish from the line.
    if (arg.empty()) return false;
    for (char c : arg)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || std::strchr("-_./+,:@=", c)))
            return false;
    return true;
}

// The string escapes every desktop entry value has; nullopt for one the rules do not define.
std::optional<std::string> unescapeValue(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        // A backslash at the very end escapes nothing, so the value is malformed.
        if (++i == value.size()) return std::nullopt;
        switch (value[i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

// "Key=value" lines of the [Desktop Entry] group, as the file holds them (no translations).
std::optional<std::string> groupValue(const std::string& text, const std::string& key) {
    bool inGroup = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t eq = line.find('=');
        if (!inGroup || eq == std::string::npos) continue;
        std::string name = line.substr(0, eq);
        // Spaces around the "=" do not count: "Exec = a" is read as the key Exec with the value a.
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        if (name != key) continue;
        const std::size_t value = line.find_first_not_of(' ', eq + 1);
        return value == std::string::npos ? std::string() : line.substr(value);
    }
    return std::nullopt;
}

} // namespace

AutostartEntry::AutostartEntry(std::string program) : m_program(std::move(program)) {}

std::string AutostartEntry::entryPath() {
    return xdgFolder("XDG_CONFIG_HOME", ".config") + "/autostart/snipvault.desktop";
}

std::string AutostartEntry::ownProgram() {
    char buffer[PATH_MAX];
    // readlink writes no terminating null, so its result sets the string's length. The fallback is
    // a bare name, which unsafeReason refuses because it is not an absolute path.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string("snipvault");
}

// Makes the path absolute and drops trailing slashes, so the text written and the text compared
// later agree. In /home, "texts/" becomes "/home/texts" and an empty folder becomes "/home". Links
// and ".." stay as they are. An empty result means the current folder cannot be told.
std::string AutostartEntry::fullFolder(const std::string& folder) {
    std::string full = folder;
    if (full.empty() || full[0] != '/') {
        char buffer[PATH_MAX];
        // On Linux the answer can start with "(unreachable)" when the folder lies outside the
        // process's root, and that is no usable path.
        if (!::getcwd(buffer, sizeof buffer) || buffer[0] != '/') return {};
        std::string here = buffer;
        full = full.empty() ? here : here + (here.back() == '/' ? "" : "/") + full;
    }
    // A lone "/" keeps its slash, since without it the root would turn into an empty path.
    while (full.size() > 1 && full.back() == '/')
        full.pop_back();
    return full;
}

// Inside double quotes ", `, $ and \ take a backslash; "%" is doubled for the field codes; then
// the value's own escaping doubles every backslash, so a literal one is written as four.
std::string AutostartEntry::execLine(const std::vector<std::string>& args) {
    // The argument /a b$ is first quoted as "/a b\$" and then stored as "/a b\\$".
    std::string line;
    for (const std::string& arg : args) {
        if (!line.empty()) line += ' ';
        if (plain(arg)) {
            line += arg;
            continue;
        }
        line += '"';
        for (char c : arg) {
            if (std::strchr("\"`$\\", c)) line += '\\';
            line += c;
        }
        line += '"';
    }
    // A second pass over the finished line, so the backslashes that the quoting added are doubled
    // too.
    std::string value;
    for (char c : line) {
        if (c == '%') value += '%';
        if (c == '\\') value += '\\';
        value += c;
    }
    return value;
}

// Undoes execLine in reverse order: value escapes first, then the doubled "%", then the quotes. A
// value that breaks these rules gives nullopt, so an entry written by other hands is either read
// exactly or not at all.
std::optional<std::vector<std::string>> AutostartEntry::execArguments(const std::string& value) {
    const std::optional<std::string> unescaped = unescapeValue(value);
    if (!unescaped) return std::nullopt;
    std::string line;
    for (std::size_t i = 0; i < unescaped->size(); ++i) {
        const char c = (*unescaped)[i];
        if (c != '%') {
            line += c;
        } else if (i + 1 < unescaped->size() && (*unescaped)[i + 1] == '%') {
            line += '%';
            ++i;
        } else {
            // A field code such as %u, or a "%" at the end, stands for no fixed text that could be
            // compared.
            return std::nullopt;
        }
    }
    std::vector<std::string> args;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        std::string arg;
        if (line[i] == '"') {
            // Starts after the opening quote and leaves i on the closing one. Running out of text
            // first means the quote was never closed.
            for (++i;; ++i) {
                if (i >= line.size()) return std::nullopt;
                if (line[i] == '"') break;
                if (line[i] == '\\') {
                    // Inside quotes a backslash may precede just these four characters. The step
                    // forward makes the line below add the escaped character without its
                    // backslash.
                    if (++i >= line.size() || !std::strchr("\"`$\\", line[i])) return std::nullopt;
                }
                arg += line[i];
            }
            // The closing quote must end the argument: "a"b is refused, not joined into ab.
            if (++i < line.size() && line[i] != ' ') return std::nullopt;
        } else {
            for (; i < line.size() && line[i] != ' '; ++i) {
                // These characters are reserved and may stand only inside quotes.
                if (std::strchr("\"'\\><~|&;$*?#()`\t\n", line[i])) return std::nullopt;
                arg += line[i];
            }
        }
        args.push_back(arg);
    }
    // enabled reads the first argument without a check, so an empty list must not get out.
    if (args.empty()) return std::nullopt;
    return args;
}

// GLib follows the desktop entry rules; systemd 252's generator turns the Exec into a unit whose
// command line systemd reads with C escapes, so a backslash, "$" and "`" in any argument, and a
// quote or "%" in the program's name, do not come through as they are.
std::u16string AutostartEntry::unsafeReason(const std::string& program, const std::string& folder) {
    // An empty folder is also what fullFolder returns on failure, so that case ends here.
    if (program.empty() || program[0] != '/' || folder.empty() || folder[0] != '/')
        return u"The path of the program or of the folder of your texts cannot be told.";
    for (const std::string* path : {&program, &folder})
        if (hasControl(*path) || !validUtf8(*path))
            return u"The path of the program or of the folder of your texts holds a line break, "
                   u"another control character or bytes that are not UTF-8, which a login entry "
                   u"cannot carry.";
    if (hasAnyOf(program, "\"'\\$`%"))
        return u"The path of the program holds one of the characters \" ' \\ $ ` %, which the "
               u"desktop's login start does not pass on as they are.";
    if (hasAnyOf(folder, "\\$`"))
        return u"The path of the folder of your texts holds one of the characters \\ $ `, which "
               u"the desktop's login start does not pass on as they are.";
    return {};
}

// A missing file, an entry switched off and an Exec that cannot be read all give nullopt, so
// callers see each of them as no entry.
std::optional<std::vector<std::string>> AutostartEntry::entryArguments() {
    const std::optional<std::string> text = readWholeFile(entryPath());
    if (!text) return std::nullopt;
    // Switched off by a desktop's own settings: the program is not started at login.
    if (groupValue(*text, "Hidden") == "true" ||
        groupValue(*text, "X-GNOME-Autostart-enabled") == "false")
        return std::nullopt;
    const std::optional<std::string> exec = groupValue(*text, "Exec");
    return exec ? execArguments(*exec) : std::nullopt;
}

// Looks at the program alone, so an entry for another folder still counts as enabled. startsIn is
// the stricter test.
bool AutostartEntry::enabled() {
    const auto args = entryArguments();
    return args && (*args)[0] == m_program;
}

bool AutostartEntry::startsIn(const std::string& folder) {
    const auto args = entryArguments();
    const std::string full = fullFolder(folder);
    // The whole list must match: one argument more, or another folder, makes this false.
    return args && !full.empty() &&
           *args == std::vector<std::string>{m_program, kFolderOption, full};
}

std::u16string AutostartEntry::refusal(const std::string& folder) {
    return unsafeReason(m_program, fullFolder(folder));
}

bool AutostartEntry::write(const std::string& folder) {
    // Comes before any folder or file is touched, so a refused path leaves an existing entry as it
    // was.
    if (!refusal(folder).empty()) return false;
    const std::string path = entryPath();
    const std::string entry = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=Snipvault\n"
                              "Comment=Saved texts on hotkeys and the last clipboard texts\n"
                              "Exec=" +
                              execLine({m_program, kFolderOption, fullFolder(folder)}) +
                              "\n"
                              "Icon=snipvault\n"
                              "Terminal=false\n"
                              "X-GNOME-Autostart-enabled=true\n";
    // The folder is everything before the path's last slash. If it cannot be made, no write is
    // tried.
    return makeFolders(path.substr(0, path.rfind('/'))) && writeFileAtomically(path, entry);
}

bool AutostartEntry::remove() {
    // An entry that is already gone counts as removed.
    return ::unlink(entryPath().c_str()) == 0 || errno == ENOENT;
}

} // namespace snipvault::posix
