#include "platform/linux/SwayConfig.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <vector>

namespace snipvault::session {
namespace {

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The line's words as sway splits them: blanks apart, a quoted run one word, its quotes kept.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    char quote = 0;
    for (const char c : line) {
        if (quote) {
            word += c;
            if (c == quote) quote = 0;
        } else if (c == ' ' || c == '\t') {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else {
            if (c == '"' || c == '\'') quote = c;
            word += c;
        }
    }
    if (!word.empty()) out.push_back(word);
    return out;
}

// $name by the value `set` gave it, longest names first as sway does.
std::string substituted(std::string word, const std::map<std::string, std::string>& vars) {
    std::vector<std::pair<std::string, std::string>> byLength(vars.begin(), vars.end());
    std::sort(byLength.begin(), byLength.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (std::size_t at = word.find('$'); at != std::string::npos; at = word.find('$', at + 1))
        for (const auto& [name, value] : byLength)
            if (word.compare(at, name.size(), name) == 0) {
                word.replace(at, name.size(), value);
                break;
            }
    return word;
}

// The config's lines, a line ending in a backslash joined with the next, comments left out.
std::vector<std::string> logicalLines(const std::string& config) {
    std::vector<std::string> out;
    std::istringstream in(config);
    std::string line, joined;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') {
            if (joined.empty()) continue;
            line.clear();
        }
        if (!line.empty() && line.back() == '\\') {
            joined += line.substr(0, line.size() - 1);
            continue;
        }
        out.push_back(joined + line);
        joined.clear();
    }
    if (!joined.empty()) out.push_back(joined);
    return out;
}

// The combination of a bindsym's words after the command name: its flags skipped.
std::optional<std::string> comboOf(const std::vector<std::string>& w, std::size_t from) {
    while (from < w.size() && w[from].rfind("--", 0) == 0)
        ++from;
    if (from >= w.size()) return std::nullopt;
    return w[from];
}

} // namespace

std::optional<std::string> SwayConfig::textOf(std::string_view reply) {
    const std::size_t key = reply.find("\"config\"");
    if (key == std::string_view::npos) return std::nullopt;
    std::size_t i = reply.find_first_not_of(" \t\r\n", key + 8);
    if (i == std::string_view::npos || reply[i] != ':') return std::nullopt;
    i = reply.find_first_not_of(" \t\r\n", i + 1);
    if (i == std::string_view::npos || reply[i] != '"') return std::nullopt;
    std::string out;
    for (++i; i < reply.size(); ++i) {
        const char c = reply[i];
        if (c == '"') return out;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= reply.size()) break;
        switch (reply[i]) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'u': {
            // Only the bytes below 0x80 matter to a binding's combination.
            if (i + 4 >= reply.size()) return std::nullopt;
            const unsigned long code = std::stoul(std::string(reply.substr(i + 1, 4)), nullptr, 16);
            out += code < 0x80 ? static_cast<char>(code) : '?';
            i += 4;
            break;
        }
        default:
            out += reply[i];
            break;
        }
    }
    return std::nullopt;
}

std::string SwayConfig::combinationKey(const std::string& combination) {
    static const std::map<std::string, std::string> kNames = {
        {"ctrl", "ctrl"}, {"control", "ctrl"}, {"shift", "shift"}, {"mod1", "alt"},
        {"alt", "alt"},   {"mod4", "super"},   {"super", "super"}, {"logo", "super"},
        {"mod2", "mod2"}, {"mod3", "mod3"},    {"mod5", "mod5"},   {"lock", "lock"}};
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(lower(combination));
    while (std::getline(in, part, '+'))
        parts.push_back(part);
    if (parts.empty()) return {};
    std::string key = parts.back();
    parts.pop_back();
    std::set<std::string> mods;
    for (const std::string& p : parts) {
        auto known = kNames.find(p);
        mods.insert(known == kNames.end() ? p : known->second);
    }
    // ctrl before shift, as the program writes its own.
    std::string out;
    for (const char* first : {"ctrl", "shift"})
        if (mods.erase(first)) out += std::string(first) + "+";
    for (const std::string& m : mods)
        out += m + "+";
    return out + key;
}

std::set<std::string> SwayConfig::boundCombinations(const std::string& config) {
    std::set<std::string> bound;
    std::map<std::string, std::string> vars;
    // Open blocks, innermost last: "bindsym" for a block of bindings, anything else a mode or
    // another section whose bindings are not the default mode's.
    std::vector<std::string> blocks;
    for (const std::string& line : logicalLines(config)) {
        std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        if (w[0] == "}") {
            if (!blocks.empty()) blocks.pop_back();
            continue;
        }
        const bool opens = w.back() == "{";
        if (opens) w.pop_back();
        for (std::string& word : w)
            word = substituted(word, vars);
        const bool inOtherBlock = std::any_of(blocks.begin(), blocks.end(),
                                              [](const std::string& b) { return b != "bindsym"; });
        if (opens) {
            blocks.push_back(w.empty() ? "" : w[0]);
            continue;
        }
        if (inOtherBlock) continue;
        if (!blocks.empty()) {
            // Inside "bindsym {": each line is a combination and its command.
            if (auto combo = comboOf(w, 0)) bound.insert(combinationKey(*combo));
            continue;
        }
        if (w[0] == "set" && w.size() >= 3 && w[1].size() > 1 && w[1][0] == '$') {
            std::string value = w[2];
            for (std::size_t n = 3; n < w.size(); ++n)
                value += " " + w[n];
            vars[w[1]] = value;
        } else if (w[0] == "bindsym") {
            if (auto combo = comboOf(w, 1)) bound.insert(combinationKey(*combo));
        }
    }
    return bound;
}

} // namespace snipvault::session
