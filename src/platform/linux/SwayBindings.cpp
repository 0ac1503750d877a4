/*
 * Binds each hotkey twice: through the wrapped Hotkeys and, where a command line can be built, as
 * a bindsym sent over sway's IPC. A bind succeeds if either side took it. m_bound holds just the
 * ids sway accepted, and unbind and the destructor work from it to send the matching unbindsym.
 */
#include "platform/linux/SwayBindings.h"

#include <algorithm>
#include <cstdio>

namespace snipvault::session {

SwayBindings::SwayBindings(Hotkeys& keys, SwayIpc ipc, std::string program, Environment env)
    : m_keys(keys), m_ipc(std::move(ipc)), m_program(std::move(program)), m_env(std::move(env)) {}

SwayBindings::~SwayBindings() {
    // unbind erases its entry whatever sway answers, so this loop ends even when the compositor is
    // gone.
    while (!m_bound.empty())
        unbind(m_bound.begin()->first);
}

std::optional<std::string> SwayBindings::combination(HotkeyKey key) {
    const std::optional<std::string> sym = keysymName(key);
    if (!sym) return std::nullopt;
    return "ctrl+shift+" + *sym;
}

std::string SwayBindings::keptAsIs(const std::string& line) {
    std::string out;
    std::size_t from = 0;
    // After the last piece, from is one past the size and the loop ends. The line a"b becomes
    // "a"'"'"b".
    while (from <= line.size()) {
        const std::size_t quote = std::min(line.find('"', from), line.size());
        if (quote > from) out += '"' + line.substr(from, quote - from) + '"';
        if (quote < line.size()) out += "'\"'";
        from = quote + 1;
    }
    return out;
}

std::optional<std::string> SwayBindings::bindCommand(HotkeyKey key, const std::string& program,
                                                     const Environment& env) {
    const std::optional<std::string> combo = combination(key);
    const std::optional<std::string> line = hotkeyCommand(program, env, key);
    if (!combo || !line) return std::nullopt;
    return "bindsym " + *combo + " exec " + keptAsIs(*line);
}

bool SwayBindings::bind(int id, HotkeyKey key) {
    if (m_bound.count(id)) return false;
    const bool grabbed = m_keys.bind(id, key);
    const std::optional<std::string> command = bindCommand(key, m_program, m_env);
    if (!command) {
        std::fprintf(stderr,
                     "snipvault: Ctrl+Shift+%s not bound in sway: the command line "
                     "cannot be quoted safely\n",
                     key.name().c_str());
        return grabbed;
    }
    if (!m_ipc.run(*command)) return grabbed;
    // bindCommand has already failed for a key without a combination, so there is a value here.
    m_bound[id] = *combination(key);
    return true;
}

bool SwayBindings::unbind(int id) {
    const bool grabbed = m_keys.unbind(id);
    auto it = m_bound.find(id);
    if (it == m_bound.end()) return grabbed;
    m_ipc.run("unbindsym " + it->second);
    m_bound.erase(it);
    return true;
}

} // namespace snipvault::session
