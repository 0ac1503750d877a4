#include "platform/posix/AutostartEntry.h"

#include "platform/posix/PosixFs.h"

#include <cerrno>
#include <climits>
#include <unistd.h>

namespace snipvault::posix {

AutostartEntry::AutostartEntry(std::string program) : m_program(std::move(program)) {}

std::string AutostartEntry::entryPath() {
    return xdgFolder("XDG_CONFIG_HOME", ".config") + "/autostart/snipvault.desktop";
}

std::string AutostartEntry::ownProgram() {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string("snipvault");
}

// Inside the quotes the shell-like characters take a backslash, and the desktop entry's own
// string escaping then doubles every backslash; "%" is doubled for the field codes.
std::string AutostartEntry::execLine(const std::string& program) {
    std::string quoted = "\"";
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$') quoted += "\\\\";
        if (c == '\\') quoted += "\\\\\\";
        if (c == '%') quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

bool AutostartEntry::enabled() {
    std::optional<std::string> text = readWholeFile(entryPath());
    if (!text) return false;
    const std::string want = "\nExec=" + execLine(m_program) + "\n";
    return ("\n" + *text).find(want) != std::string::npos;
}

bool AutostartEntry::setEnabled(bool on) {
    const std::string path = entryPath();
    if (!on) return ::unlink(path.c_str()) == 0 || errno == ENOENT;
    const std::string entry = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=Snipvault\n"
                              "Comment=Saved texts on hotkeys and the last clipboard texts\n"
                              "Exec=" +
                              execLine(m_program) +
                              "\n"
                              "Icon=snipvault\n"
                              "Terminal=false\n"
                              "X-GNOME-Autostart-enabled=true\n";
    return makeFolders(path.substr(0, path.rfind('/'))) && writeFileAtomically(path, entry);
}

} // namespace snipvault::posix
