// Requests from another start of the program: show, quit and hotkey.
#include "AppFixture.h"

#include "app/CommandLine.h"
#include "app/RequestGate.h"

#include <algorithm>

namespace snipvault::test {
namespace {

TEST_F(AppFixture, RequestsFromAnotherStart) {
    start();
    sv().Text[4]->setText(u"saved four");
    sv().Hot[4]->setText(u"K");
    sv().Recent[1]->setText(u"older");
    sv().noHotkeys->click(); // the keys work from the command line without registrations
    sv().Hide();
    struct Case {
        const char* request;
        const char* answer;
        const char16_t* clipboard;
    };
    const Case cases[] = {
        {"hotkey K", "ok", u"saved four"},
        {"hotkey F2", "ok", u"older"},
        {"hotkey Q", "error Ctrl+Shift+Q is not assigned to a text", nullptr},
        {"hotkey F9", "ok", nullptr}, // opens the History window, copies nothing
        {"paste", "error unknown request", nullptr},
    };
    for (const Case& c : cases) {
        platform.clipboard.copyText(u"before");
        EXPECT_EQ(app.request(c.request), c.answer) << c.request;
        EXPECT_EQ(platform.clipboard.content, c.clipboard ? c.clipboard : u"before") << c.request;
    }
    EXPECT_EQ(app.request("show"), "ok");
    EXPECT_TRUE(sv().visible());
    EXPECT_EQ(app.request("quit"), "ok");
    EXPECT_TRUE(app.ended());
    EXPECT_EQ(app.request("show"), "error Snipvault is ending");
}

// Other starts ask while a box of this one's start-up waits for the user (no tray, so the
// start-up message is a box). Until start-up is done the gate answers for the program: nothing
// loaded is touched, a hotkey is refused for now, and a quit is kept, then carried out once
// started, with the texts start-up loaded saved.
TEST_F(AppFixture, RequestsDuringStartUpWaitForIt) {
    platform.files.files["C:\\WINDOWS\\svlt.ini"] =
        "[Begin new text entry]\r\nkept from before\r\n[Last text on clipboard]\r\n\r\n";
    platform.settings.huge = true; // a start-up message
    platform.tray.hasTray = false; // ... in a box
    platform.clipboard.copyText(u"before");
    RequestGate requests;
    std::vector<std::string> answers;
    bool endedDuringBox = true;
    platform.desktop.whileBoxOpen = [&] {
        platform.desktop.whileBoxOpen = nullptr;
        for (const char* line : {"hotkey F1", "show", "quit", "quit"})
            answers.push_back(requests.take(line));
        endedDuringBox = app.ended();
    };
    start();
    ASSERT_EQ(platform.desktop.boxes.size(), 1u);
    const std::vector<std::string> expected = {answerLine(Answer::Starting, "hotkey F1"), "ok",
                                               answerLine(Answer::QuitOnceStarted, "quit"),
                                               answerLine(Answer::QuitOnceStarted, "quit")};
    EXPECT_EQ(answers, expected);
    EXPECT_FALSE(endedDuringBox);
    EXPECT_EQ(platform.clipboard.content, u"before");
    platform.files.log.clear();
    requests.open([this](const std::string& line) { return app.request(line); },
                  [this] { app.quit(); });
    EXPECT_TRUE(app.ended());
    EXPECT_TRUE(platform.desktop.quitCalled);
    EXPECT_NE(std::find(platform.files.log.begin(), platform.files.log.end(),
                        "replace C:\\WINDOWS\\svlt.ini"),
              platform.files.log.end());
    EXPECT_NE(platform.files.files["C:\\WINDOWS\\svlt.ini"].find("kept from before"),
              std::string::npos);
    EXPECT_EQ(requests.take("show"), "error Snipvault is ending");
}

// A show asked during start-up brings the window back once started, though start-up hid it
// again meanwhile; nothing else is held.
TEST_F(AppFixture, AShowDuringStartUpIsCarriedOutOnceStarted) {
    RequestGate requests;
    EXPECT_EQ(requests.take("show"), "ok");
    EXPECT_EQ(requests.take("paste"), answerLine(Answer::Starting, "paste"));
    start();
    sv().Hide();
    requests.open([this](const std::string& line) { return app.request(line); },
                  [] { FAIL() << "no quit was asked for"; });
    EXPECT_TRUE(sv().visible());
    EXPECT_FALSE(app.ended());
    EXPECT_EQ(requests.take("paste"), "error unknown request");
}

} // namespace
} // namespace snipvault::test
