#include "platform/linux/SwayBindings.h"

#include "platform/linux/SwayConfig.h"

#include <algorithm>
#include <cstdio>

namespace snipvault::session {

SwayBindings::SwayBindings(Hotkeys& keys, SwayIpc ipc, std::string program, Environment env)
    : m_keys(keys), m_ipc(std::move(ipc)), m_program(std::move(program)), m_env(std::move(env)) {
    readUserKeys();
}

SwayBindings::~SwayBindings() {
    // A key the user bound while the program ran (a config reloaded since) stays theirs.
    readUserKeys();
    for (const auto& [id, combo] : m_bound)
        if (!userKey(combo)) m_ipc.run("unbindsym " + combo);
}

// Without an answer the keys bound before are kept as the user's: a binding of theirs is
// never taken over on a guess.
void SwayBindings::readUserKeys() {
    const std::optional<std::string> reply = m_ipc.call(SwayIpc::kGetConfig, "");
    if (const std::optional<std::string> text = reply ? SwayConfig::textOf(*reply) : std::nullopt)
        m_userKeys = SwayConfig::boundCombinations(*text);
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

bool SwayBindings::userKey(const std::string& combo) const {
    return m_userKeys.count(SwayConfig::combinationKey(combo)) > 0;
}

bool SwayBindings::bind(int id, HotkeyKey key) {
    if (m_wanted.count(id)) return false;
    const bool grabbed = m_keys.bind(id, key);
    m_wanted.emplace(id, key);
    bindInSway(id, key);
    return grabbed || m_bound.count(id) || userKey(combination(key).value_or(""));
}

void SwayBindings::bindInSway(int id, HotkeyKey key) {
    const std::optional<std::string> command = bindCommand(key, m_program, m_env);
    if (!command) {
        std::fprintf(stderr,
                     "snipvault: Ctrl+Shift+%s not bound in sway: the command line "
                     "cannot be quoted safely\n",
                     key.name().c_str());
        return;
    }
    const std::string combo = *combination(key);
    if (userKey(combo)) {
        tellLeftToUser(key);
        return;
    }
    if (m_ipc.run(*command)) m_bound[id] = combo;
}

void SwayBindings::tellLeftToUser(HotkeyKey key) {
    const std::string combo = *combination(key);
    if (!m_told.insert(combo).second) return;
    const std::optional<std::string> line = hotkeyCommand(m_program, m_env, key);
    std::fprintf(stderr,
                 "snipvault: Ctrl+Shift+%s is bound in your sway config, so Snipvault leaves "
                 "it to that binding; to give it to Snipvault, bind %s to: exec %s\n",
                 key.name().c_str(), combo.c_str(), line ? line->c_str() : "");
}

bool SwayBindings::unbind(int id) {
    const bool grabbed = m_keys.unbind(id);
    const bool wanted = m_wanted.erase(id) > 0;
    auto it = m_bound.find(id);
    if (it == m_bound.end()) return grabbed || wanted;
    readUserKeys();
    if (!userKey(it->second)) m_ipc.run("unbindsym " + it->second);
    m_bound.erase(it);
    return true;
}

void SwayBindings::reloaded() {
    m_bound.clear();
    readUserKeys();
    for (const auto& [id, key] : m_wanted)
        bindInSway(id, key);
}

} // namespace snipvault::session
