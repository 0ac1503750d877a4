// Requests from another start of the program: show, quit and hotkey.
#include "AppFixture.h"

namespace snipvault::test {
namespace {

TEST_F(AppFixture, RequestsFromAnotherStart) {
    start();
    sv().Text[4]->setText(u"saved four");
    sv().Hot[4]->setText(u"K");
    sv().Recent[1]->setText(u"older");
    sv().noHotkeys->click(); // the keys work from the command line without registrations
    // Hidden first, so that the "show" request further down has something to change.
    sv().Hide();
    struct Case {
        const char* request;
        const char* answer;
        const char16_t* clipboard;
    };
    // A null clipboard means that the request must leave the clipboard alone. The F keys count
    // from one, so F2 stands for Recent[1].
    const Case cases[] = {
        {"hotkey K", "ok", u"saved four"},
        {"hotkey F2", "ok", u"older"},
        {"hotkey Q", "error Ctrl+Shift+Q is not assigned to a text", nullptr},
        {"hotkey F9", "error Ctrl+Shift+F9 is not assigned to a text", nullptr},
        {"paste", "error unknown request", nullptr},
    };
    for (const Case& c : cases) {
        // A known text goes on the clipboard before each request, so a refused one can be seen to
        // have copied nothing.
        platform.clipboard.copyText(u"before");
        EXPECT_EQ(app.request(c.request), c.answer) << c.request;
        EXPECT_EQ(platform.clipboard.text, c.clipboard ? c.clipboard : u"before") << c.request;
    }
    EXPECT_EQ(app.request("show"), "ok");
    EXPECT_TRUE(sv().visible());
    EXPECT_EQ(app.request("quit"), "ok");
    EXPECT_TRUE(app.ended());
    // After the quit the program still answers, but with an error, and the window is not asked to
    // show.
    EXPECT_EQ(app.request("show"), "error Snipvault is ending");
}

} // namespace
} // namespace snipvault::test
