// The About box and the help pages the menu opens.
#include "AppFixture.h"

namespace snipvault::test {
namespace {

TEST_F(AppFixture, AboutAndHelp) {
    start();
    sv().Hide();
    sv().mnuAbout->click();
    sv().mnuAbout2->click();
    ASSERT_EQ(platform.desktop.boxes.size(), 2u);
    EXPECT_EQ(platform.desktop.boxes[0].title, u"About Snipvault v3.0.19");
    EXPECT_EQ(platform.desktop.boxes[0].severity, Severity::Information);
    EXPECT_EQ(platform.desktop.boxes[1].text, platform.desktop.boxes[0].text);
    EXPECT_FALSE(sv().visible());

    sv().mnuHowTo->click();
    sv().mnuCheck->click();
    ASSERT_EQ(platform.desktop.opened.size(), 2u);
    EXPECT_EQ(platform.desktop.opened[0], u"file:///help/index.html");
    // Updates: the page's section that says which version this is and where new ones are.
    EXPECT_EQ(platform.desktop.opened[1], u"file:///help/index.html#updates");
    platform.desktop.launchFails = true;
    sv().mnuHowTo->click();
    EXPECT_EQ(platform.desktop.boxes.size(), 3u) << "the user hears that the page did not open";
}

} // namespace
} // namespace snipvault::test
