// The login entry of the Linux program, for a program at any path: the end-to-end suite writes
// entries for stand-ins at odd paths and runs them through the desktop's own launchers.
//   autostartentry write PROGRAM FOLDER   writes the entry, then prints "on" or "off" as the
//                                         entry reads back, or "refused: WHY"
// The entry goes where the program's own does ($XDG_CONFIG_HOME/autostart/snipvault.desktop).
#include "platform/posix/AutostartEntry.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4 || std::strcmp(argv[1], "write") != 0) {
        std::fprintf(stderr, "usage: autostartentry write PROGRAM FOLDER\n");
        return 2;
    }
    snipvault::posix::AutostartEntry entry(argv[2]);
    const std::u16string why = entry.refusal(argv[3]);
    if (!why.empty()) {
        std::string ascii;
        for (char16_t c : why)
            ascii += c < 0x80 ? static_cast<char>(c) : '?';
        std::printf("refused: %s\n", ascii.c_str());
    } else if (!entry.write(argv[3])) {
        std::printf("failed\n");
        return 1;
    }
    std::printf("%s\n", entry.startsIn(argv[3]) ? "on" : entry.enabled() ? "other" : "off");
    return 0;
}
