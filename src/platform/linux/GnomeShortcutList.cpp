/*
 * Translates between hotkeys and the text GSettings uses for custom shortcuts: entry paths,
 * accelerators, and quoted strings and lists. The parser moves one index through the text and
 * gives either the whole list or nothing, so a caller that writes a list back cannot drop entries
 * it failed to read. The format functions produce text that parseStrings reads back unchanged.
 */
#include "platform/linux/GnomeShortcutList.h"

#include "platform/linux/KeyCommand.h"

namespace snipvault::session::gnome {
namespace {

std::size_t skipSpace(std::string_view s, std::size_t i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
        ++i;
    return i;
}

// The string starting at s[i] (a quote); i ends past its closing quote.
std::optional<std::string> readString(std::string_view s, std::size_t& i) {
    // The caller has checked that s[i] is a quote. The other kind of quote is plain text inside,
    // so "it's" needs no escape.
    const char quote = s[i++];
    std::string out;
    while (i < s.size()) {
        const char c = s[i++];
        if (c == quote) return out;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i >= s.size()) return std::nullopt;
        const char e = s[i++];
        switch (e) {
        case '\\':
        case '\'':
        case '"':
            out += e;
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        default:
            // Refused rather than kept raw, since a misread path would later be written back
            // wrong.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

std::string entryPath(HotkeyKey key) {
    return std::string(kFolder) + std::string(kOurPrefix) + key.name() + "/";
}

bool isOurs(std::string_view path) {
    // The second substr would throw on a start past the end, but it runs only once the folder has
    // matched. A shorter path just compares unequal.
    return path.substr(0, kFolder.size()) == kFolder &&
           path.substr(kFolder.size(), kOurPrefix.size()) == kOurPrefix;
}

std::optional<std::string> accelerator(HotkeyKey key) {
    const std::optional<std::string> sym = keysymName(key);
    if (!sym) return std::nullopt;
    return "<Control><Shift>" + *sym;
}

std::optional<std::vector<std::string>> parseStrings(std::string_view text) {
    std::size_t i = skipSpace(text, 0);
    if (text.substr(i, 3) == "@as") i = skipSpace(text, i + 3);
    if (i >= text.size() || text[i] != '[') return std::nullopt;
    std::vector<std::string> list;
    i = skipSpace(text, i + 1);
    // Only an empty list may close here; after a comma the loop demands another string, so ['a',]
    // is refused.
    if (i < text.size() && text[i] == ']')
        return skipSpace(text, i + 1) == text.size() ? std::optional(list) : std::nullopt;
    while (i < text.size()) {
        if (text[i] != '\'' && text[i] != '"') return std::nullopt;
        std::optional<std::string> s = readString(text, i);
        if (!s) return std::nullopt;
        list.push_back(std::move(*s));
        i = skipSpace(text, i);
        if (i < text.size() && text[i] == ']')
            return skipSpace(text, i + 1) == text.size() ? std::optional(list) : std::nullopt;
        if (i >= text.size() || text[i] != ',') return std::nullopt;
        i = skipSpace(text, i + 1);
    }
    // The text ended before its closing bracket, as in "['a',".
    return std::nullopt;
}

std::string formatString(std::string_view s) {
    std::string out = "'";
    for (const char c : s) {
        // it's becomes 'it\'s'; a double quote needs no escape between single ones.
        if (c == '\\' || c == '\'') out += '\\';
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out + "'";
}

std::string formatStrings(const std::vector<std::string>& list) {
    if (list.empty()) return "@as []";
    std::string out = "[";
    for (std::size_t n = 0; n < list.size(); ++n)
        out += (n ? ", " : "") + formatString(list[n]);
    return out + "]";
}

} // namespace snipvault::session::gnome
