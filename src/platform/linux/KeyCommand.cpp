#include "platform/linux/KeyCommand.h"

namespace snipvault::session {
namespace {

struct Named {
    char c;
    const char* name;
};

// The printable characters of a US keyboard that are not letters or digits.
constexpr Named kPunctuation[] = {
    {' ', "space"},      {'!', "exclam"},       {'"', "quotedbl"},    {'#', "numbersign"},
    {'$', "dollar"},     {'%', "percent"},      {'&', "ampersand"},   {'\'', "apostrophe"},
    {'(', "parenleft"},  {')', "parenright"},   {'*', "asterisk"},    {'+', "plus"},
    {',', "comma"},      {'-', "minus"},        {'.', "period"},      {'/', "slash"},
    {':', "colon"},      {';', "semicolon"},    {'<', "less"},        {'=', "equal"},
    {'>', "greater"},    {'?', "question"},     {'@', "at"},          {'[', "bracketleft"},
    {'\\', "backslash"}, {']', "bracketright"}, {'^', "asciicircum"}, {'_', "underscore"},
    {'`', "grave"},      {'{', "braceleft"},    {'|', "bar"},         {'}', "braceright"},
    {'~', "asciitilde"},
};

} // namespace

std::optional<std::string> keysymName(char16_t c) {
    // Both cases of a letter give the lower-case name: u'K' is 10 past u'A', and 10 past 'a' is
    // 'k'.
    if (c >= u'A' && c <= u'Z') return std::string(1, static_cast<char>(c - u'A' + 'a'));
    if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
        return std::string(1, static_cast<char>(c));
    for (const Named& n : kPunctuation)
        if (c == static_cast<char16_t>(n.c)) return std::string(n.name);
    return std::nullopt;
}

std::optional<std::string> keysymName(HotkeyKey key) {
    if (key.isFunction()) return key.name();
    return keysymName(key.letterOrDigit());
}

// The word it's comes out as 'it'"'"'s': close the quotes, add a double-quoted quote, open them
// again. An empty word gives '', still one argument.
std::optional<std::string> shellQuoted(std::string_view word) {
    std::string out = "'";
    for (const char c : word) {
        // Compared as unsigned, since a plain char may be signed: the bytes of a UTF-8 letter
        // would then be negative and fall under 0x20.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '\\' || c == '$') return std::nullopt;
        // Not '\'': sway's parser takes no backslash before a quote as the shell does.
        if (c == '\'')
            out += "'\"'\"'";
        else
            out += c;
    }
    return out + "'";
}

std::optional<std::string> hotkeyCommand(const std::string& program, const Environment& env,
                                         HotkeyKey key) {
    if (program.empty() || !keysymName(key)) return std::nullopt;
    std::string line;
    if (!env.empty()) line = "env";
    for (const auto& [name, value] : env) {
        const std::optional<std::string> q = shellQuoted(name + "=" + value);
        if (!q) return std::nullopt;
        line += " " + *q;
    }
    const std::optional<std::string> path = shellQuoted(program);
    const std::optional<std::string> name = shellQuoted(key.name());
    if (!path || !name) return std::nullopt;
    if (!line.empty()) line += " ";
    return line + *path + " --hotkey " + *name + " --or-start";
}

} // namespace snipvault::session
