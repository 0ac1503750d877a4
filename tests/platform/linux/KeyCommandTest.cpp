#include "platform/linux/KeyCommand.h"
#include "platform/linux/SwayBindings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace snipvault::session {
namespace {

TEST(KeyCommandTest, KeysHaveTheirKeysymNames) {
    // Letters give the lower-case name whichever case they come in, so K and k are the same key.
    const struct {
        char16_t c;
        const char* name;
    } cases[] = {{u'K', "k"},           {u'a', "a"},           {u'7', "7"},
                 {u';', "semicolon"},   {u'\'', "apostrophe"}, {u'"', "quotedbl"},
                 {u'$', "dollar"},      {u'\\', "backslash"},  {u'`', "grave"},
                 {u'[', "bracketleft"}, {u' ', "space"}};
    for (const auto& c : cases)
        EXPECT_EQ(keysymName(c.c), std::optional<std::string>(c.name)) << int(c.c);
    EXPECT_EQ(keysymName(*HotkeyKey::function(8)), std::optional<std::string>("F8"));
}

TEST(KeyCommandTest, CharactersOutsideTheTableHaveNoName) {
    // Control characters, DEL and everything beyond ASCII have no entry, so callers must expect an
    // empty result.
    for (const char16_t c : {u'\0', u'\n', u'\t', u'\x7f', u'\u00e9', u'\u0416', u'\uffff'})
        EXPECT_FALSE(keysymName(c)) << int(c);
}

// What a POSIX shell makes of the line: the words it runs, one a line.
std::string wordsTheShellSees(const std::string& line) {
    // The line becomes the shell's positional parameters, and printf writes each one on a line of
    // its own. The words are only listed, never run as a command.
    const std::string script = "set -- " + line + "; printf '%s\\n' \"$@\"";
    // popen starts a shell too, so the script is quoted once more to reach the inner sh intact:
    // each apostrophe closes the quotes, adds an escaped one and opens them again.
    std::string quoted = "'";
    for (const char c : script)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    FILE* p = ::popen(("/bin/sh -c " + quoted).c_str(), "r");
    if (!p) return "";
    std::string out;
    char buf[256];
    // Longer lines arrive in pieces of up to 255 characters and are joined again here.
    while (std::fgets(buf, sizeof buf, p))
        out += buf;
    ::pclose(p);
    return out;
}

TEST(KeyCommandTest, QuotedWordsReachTheShellUnchanged) {
    for (const char* word :
         {"/usr/bin/snipvault", "/home/a b/my  programs/snipvault", "/opt/it's/\"odd\"/sv",
          "/a;b|c&d`e`(f)<g>*?~#!", "/x/\u00e9t\u00e9", "'", "''"}) {
        const std::optional<std::string> q = shellQuoted(word);
        ASSERT_TRUE(q) << word;
        EXPECT_EQ(wordsTheShellSees(*q), std::string(word) + "\n") << *q;
    }
}

// sway reads backslashes and dollar signs before the shell does.
TEST(KeyCommandTest, WordsNoQuotingKeepsInertAreRefused) {
    // The literal with the escape character is split in two because a hex escape would otherwise
    // take the following b as another digit.
    for (const char* word : {"/a\\b", "/a$HOME", "/a$(id)", "/a\nb", "/a\tb",
                             "/a\x1b"
                             "b",
                             "/a\x7f"})
        EXPECT_FALSE(shellQuoted(word)) << word;
}

TEST(KeyCommandTest, TheCommandLineHandsTheKeyToTheProgram) {
    const HotkeyKey k = *HotkeyKey::character(u'K');
    EXPECT_EQ(hotkeyCommand("/usr/bin/snipvault", {}, k),
              std::optional<std::string>("'/usr/bin/snipvault' --hotkey 'K' --or-start"));
    const std::optional<std::string> line =
        hotkeyCommand("/opt/my apps/snipvault", {{"XDG_DATA_HOME", "/home/u/it's"}}, k);
    ASSERT_TRUE(line);
    EXPECT_EQ(wordsTheShellSees(*line),
              "env\nXDG_DATA_HOME=/home/u/it's\n/opt/my apps/snipvault\n--hotkey\nK\n--or-start\n");
    EXPECT_FALSE(hotkeyCommand("/opt/$x/snipvault", {}, k));
    EXPECT_FALSE(hotkeyCommand("/usr/bin/snipvault", {{"XDG_DATA_HOME", "/a\\b"}}, k));
    EXPECT_FALSE(hotkeyCommand("", {}, k));
}

TEST(KeyCommandTest, SwayBindsTheCombinationToTheLine) {
    EXPECT_EQ(SwayBindings::bindCommand(*HotkeyKey::function(2), "/usr/bin/snipvault", {}),
              std::optional<std::string>(
                  "bindsym ctrl+shift+F2 exec \"'/usr/bin/snipvault' --hotkey 'F2' --or-start\""));
    EXPECT_EQ(SwayBindings::combination(*HotkeyKey::character(u'0')),
              std::optional<std::string>("ctrl+shift+0"));
    EXPECT_FALSE(SwayBindings::bindCommand(*HotkeyKey::character(u'K'), "/a\\b", {}));
}

// What sway does to each word of a bindsym command before it keeps it: the quotes that open
// and close a quoted run go, backslashes stay and make the next quote plain.
// A blank outside quotes would split the word, and sway joins words with one blank.
std::string swayStripsQuotes(const std::string& s, bool& blankOutside) {
    std::string out;
    blankOutside = false;
    bool inDouble = false, inSingle = false, escaped = false;
    for (const char c : s) {
        // A quote of one kind inside a run of the other is plain text, so in "'a'" only the double
        // quotes go and 'a' remains.
        if (c == '\'' && !inDouble && !escaped) {
            inSingle = !inSingle;
        } else if (c == '"' && !inSingle && !escaped) {
            inDouble = !inDouble;
        } else {
            if (c == ' ' && !inSingle && !inDouble) blankOutside = true;
            // The mark lasts for one character, and a second backslash clears it: after two
            // backslashes a quote opens or closes a run again.
            escaped = c == '\\' && !escaped;
            out += c;
        }
    }
    return out;
}

TEST(KeyCommandTest, SwayKeepsTheLineAsGiven) {
    for (const char* line : {"'/usr/bin/snipvault' --hotkey 'K'",
                             "'/a \"b\"'\"'\"'c' --hotkey 'F1'", "\"", "\"\"x\"", "", "''\"''"}) {
        // Lone, unbalanced and empty inputs are included because the wrapping must hold for any
        // text, not just for well-formed command lines.
        const std::string kept = SwayBindings::keptAsIs(line);
        bool blankOutside = true;
        EXPECT_EQ(swayStripsQuotes(kept, blankOutside), line) << kept;
        EXPECT_FALSE(blankOutside) << kept;
    }
}

} // namespace
} // namespace snipvault::session
