#include "platform/linux/SwayConfig.h"

#include <gtest/gtest.h>

namespace snipvault::session {
namespace {

TEST(SwayConfigTest, TheConfigTextComesOutOfTheReply) {
    EXPECT_EQ(SwayConfig::textOf(R"({"config": "set $m Ctrl\nbindsym \"x\" exec a\\b\u0041"})"),
              std::optional<std::string>("set $m Ctrl\nbindsym \"x\" exec a\\bA"));
    EXPECT_FALSE(SwayConfig::textOf(R"({"error": "no config"})"));
    EXPECT_FALSE(SwayConfig::textOf(R"({"config": "cut short)"));
}

TEST(SwayConfigTest, CombinationsAreWrittenOneWay) {
    for (const char* c : {"ctrl+shift+j", "Shift+Control+J", "CTRL+SHIFT+j"})
        EXPECT_EQ(SwayConfig::combinationKey(c), "ctrl+shift+j") << c;
    EXPECT_EQ(SwayConfig::combinationKey("Mod4+Shift+F2"), "shift+super+f2");
    EXPECT_EQ(SwayConfig::combinationKey("Mod1+Ctrl+k"), "ctrl+alt+k");
}

// Which of Ctrl+Shift+J and Ctrl+Shift+K each config leaves to the user.
TEST(SwayConfigTest, TheDefaultModesBindingsAreTheUsers) {
    const struct {
        const char* what;
        const char* config;
        bool j, k;
    } cases[] = {
        {"plain", "bindsym ctrl+shift+j exec foot\n", true, false},
        {"flags and case", "bindsym --to-code --no-repeat Control+Shift+J exec x\n", true, false},
        {"a variable", "set $hyper Ctrl+Shift\nbindsym $hyper+k exec x\n", false, true},
        {"commented out", "# bindsym ctrl+shift+j exec x\n  #bindsym ctrl+shift+k x\n", false,
         false},
        {"another mode's", "mode \"resize\" {\n    bindsym ctrl+shift+j resize grow\n}\n", false,
         false},
        {"a block of bindings",
         "bindsym {\n    ctrl+shift+k exec a\n    Mod4+j exec b\n}\nbindsym ctrl+shift+j x\n", true,
         true},
        {"a bar's block", "bar {\n    bindsym button3 exec x\n}\nbindsym ctrl+shift+k x\n", false,
         true},
        {"a line continued", "bindsym \\\n  ctrl+shift+j exec \\\n  foot\n", true, false},
        {"other modifiers", "bindsym ctrl+j exec a\nbindsym mod4+shift+k exec b\n", false, false},
    };
    for (const auto& c : cases) {
        const std::set<std::string> bound = SwayConfig::boundCombinations(c.config);
        EXPECT_EQ(bound.count("ctrl+shift+j") == 1, c.j) << c.what;
        EXPECT_EQ(bound.count("ctrl+shift+k") == 1, c.k) << c.what;
    }
}

} // namespace
} // namespace snipvault::session
