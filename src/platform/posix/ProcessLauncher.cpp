#include "platform/posix/ProcessLauncher.h"

#include "platform/Utf8.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace snipvault::posix {
bool ProcessLauncher::openAddress(const std::u16string& address) {
    if (address.empty()) return false;
    return spawn({"xdg-open", utf16ToUtf8(address)});
}

bool ProcessLauncher::spawn(const std::vector<std::string>& args) {
    // The pointers borrow from args, which outlives the call below; the list must end in a null
    // pointer.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child starts with default signal handling, an empty mask and a session of its own.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // Ignored signals stay ignored across exec, so they have to be reset by name.
    for (int s : {SIGCHLD, SIGPIPE, SIGTERM, SIGINT, SIGHUP})
        sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    // posix_spawnp looks up a name without a slash in PATH and returns its error rather than
    // setting errno.
    const int r = posix_spawnp(&pid, argv[0], &files, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
    return r == 0;
}

void ProcessLauncher::reap() {
    // Takes every exited child, whoever started it, so a later wait for one of them finds no
    // status. The loop ends at 0 (the rest still run) or -1 (no children left).
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

} // namespace snipvault::posix
