#include "platform/linux/SwayIpc.h"
#include "platform/linux/SwayBindings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace snipvault::session {
namespace {

// The four bytes in the machine's own order, which is how this protocol sends its numbers.
std::string number(std::uint32_t n) {
    char b[4];
    std::memcpy(b, &n, 4);
    return std::string(b, 4);
}

TEST(SwayIpcTest, MessagesAreFramedWithMagicLengthAndType) {
    const std::string m = SwayIpc::frame(SwayIpc::kRunCommand, "unbindsym ctrl+shift+k");
    // The command has 22 characters: 9 for unbindsym, 1 blank and 12 for the combination. The
    // length counts the payload only, not the 14 bytes of header before it.
    EXPECT_EQ(m, "i3-ipc" + number(22) + number(0) + "unbindsym ctrl+shift+k");
    const auto h = SwayIpc::parseHeader(m);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->length, 22u);
    EXPECT_EQ(h->type, 0u);
    EXPECT_EQ(SwayIpc::frame(7, ""), "i3-ipc" + number(0) + number(7));
}

TEST(SwayIpcTest, HeadersWithoutTheMagicOrCutShortAreRefused) {
    EXPECT_FALSE(SwayIpc::parseHeader(""));
    // The magic and one number make 10 bytes, 4 short of a header.
    EXPECT_FALSE(SwayIpc::parseHeader("i3-ipc" + number(1)));
    EXPECT_FALSE(SwayIpc::parseHeader("i3-ipX" + number(1) + number(0)));
}

TEST(SwayIpcTest, ARunSucceedsOnlyWhenEveryCommandDid) {
    const struct {
        // Success takes an array with at least one result and true in each: an empty array or a
        // bare object counts as failure.
        const char* reply;
        bool ok;
    } cases[] = {
        {R"([ { "success": true } ])", true},
        {R"([{"success":true},{"success":true}])", true},
        {R"([{"success":true},{"success":false,"parse_error":true,"error":"x"}])", false},
        {R"([ { "success": false, "error": "Unknown/invalid command" } ])", false},
        // A quote in an error message comes escaped and is no key.
        {R"([{"success":false,"error":"\"success\": true"}])", false},
        {R"([])", false},
        {R"({"success": true})", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SwayIpc::allSucceeded(c.reply), c.ok) << c.reply;
}

// A compositor stand-in on a socket: answers each message with `reply` of the given type.
class FakeCompositor {
  public:
    FakeCompositor() {
        // The process id keeps test runs going on at the same time from sharing a socket.
        m_path = ::testing::TempDir() + "swayipc-test-" + std::to_string(::getpid()) + ".sock";
        ::unlink(m_path.c_str());
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, m_path.c_str());
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        // Listening starts here, so a client may connect before the serving thread has reached
        // accept; the connection waits in the queue.
        EXPECT_EQ(::listen(m_fd, 4), 0);
    }
    ~FakeCompositor() {
        // The thread uses m_fd, so it is joined before the socket is closed.
        if (m_thread.joinable()) m_thread.join();
        ::close(m_fd);
        ::unlink(m_path.c_str());
    }
    // Serves one connection: each request is read and answered by `answer`.
    template <class F> void serve(F answer) {
        m_thread = std::thread([this, answer] {
            const int c = ::accept(m_fd, nullptr, nullptr);
            char header[14];
            // MSG_WAITALL gathers the full 14 bytes even when they arrive in parts. Fewer means
            // that the client has closed, and the loop ends.
            while (::recv(c, header, 14, MSG_WAITALL) == 14) {
                std::uint32_t len, type;
                std::memcpy(&len, header + 6, 4);
                std::memcpy(&type, header + 10, 4);
                std::string body(len, '\0');
                if (len) ::recv(c, body.data(), len, MSG_WAITALL);
                // Recorded before the answer goes out, so once the client has its reply the
                // request can already be found here.
                received += std::string(header, 14) + body;
                const std::string out = answer(type, body);
                // An empty answer hangs up on the client instead of replying.
                if (out.empty()) break;
                ::send(c, out.data(), out.size(), MSG_NOSIGNAL);
            }
            ::close(c);
        });
    }
    const std::string& path() const { return m_path; }
    std::string received;

  private:
    std::string m_path;
    int m_fd = -1;
    std::thread m_thread;
};

TEST(SwayIpcTest, RunsCommandsOverTheSocket) {
    FakeCompositor sway;
    sway.serve([](std::uint32_t type, const std::string& body) {
        if (type == SwayIpc::kGetVersion) return SwayIpc::frame(type, R"({"major":1})");
        // Only commands that begin with bindsym succeed, which gives the test one accepted and one
        // refused command on the same connection.
        const bool ok = body.rfind("bindsym", 0) == 0;
        return SwayIpc::frame(type, ok ? R"([{"success":true}])" : R"([{"success":false}])");
    });
    std::optional<SwayIpc> ipc = SwayIpc::open(sway.path());
    ASSERT_TRUE(ipc);
    EXPECT_TRUE(ipc->run("bindsym ctrl+shift+k exec true"));
    EXPECT_FALSE(ipc->run("nonsense"));
    ipc.reset();
    EXPECT_NE(sway.received.find(SwayIpc::frame(0, "bindsym ctrl+shift+k exec true")),
              std::string::npos);
}

TEST(SwayIpcTest, ASocketThatAnswersOutOfStepIsNotTrusted) {
    FakeCompositor sway;
    // These 15 bytes are enough for a header, so it is the wrong magic that gets them refused and
    // not their length. That open itself fails shows it exchanges a message before returning.
    sway.serve([](std::uint32_t, const std::string&) { return std::string("garbage-garbage"); });
    EXPECT_FALSE(SwayIpc::open(sway.path()));
    EXPECT_FALSE(SwayIpc::open("/nonexistent/sway.sock"));
}

// The X11 grabs underneath, which always succeed here.
class AnyKeys : public Hotkeys {
  public:
    void listen(Pressed) override {}
    void stopListening() override {}
    bool bind(int, HotkeyKey) override { return true; }
    bool unbind(int) override { return true; }
};

// sway with a config that binds Ctrl+Shift+J: the program's K is bound, J left to the user;
// after a reload K is bound again; a config that binds K by the time of quit keeps K bound.
TEST(SwayIpcTest, TheUsersBindingsAreNeverTakenNorRemoved) {
    FakeCompositor sway;
    std::mutex lock;
    std::string config = "set $h ctrl+shift\nbindsym $h+j exec user\n";
    std::vector<std::string> commands;
    sway.serve([&](std::uint32_t type, const std::string& body) {
        std::lock_guard<std::mutex> hold(lock);
        if (type == SwayIpc::kGetVersion) return SwayIpc::frame(type, R"({"major":1})");
        if (type == SwayIpc::kGetConfig) {
            std::string escaped;
            for (const char c : config)
                escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
            return SwayIpc::frame(type, "{\"config\": \"" + escaped + "\"}");
        }
        commands.push_back(body);
        return SwayIpc::frame(type, R"([{"success":true}])");
    });
    auto sent = [&](const std::string& start) {
        std::lock_guard<std::mutex> hold(lock);
        int n = 0;
        for (const std::string& c : commands)
            n += c.rfind(start, 0) == 0;
        return n;
    };
    std::optional<SwayIpc> ipc = SwayIpc::open(sway.path());
    ASSERT_TRUE(ipc);
    AnyKeys grabs;
    {
        SwayBindings keys(grabs, std::move(*ipc), "/usr/bin/snipvault", {});
        EXPECT_TRUE(keys.bind(1, *HotkeyKey::character(u'K')));
        EXPECT_TRUE(keys.bind(2, *HotkeyKey::character(u'J'))) << "left to the user, not taken";
        EXPECT_EQ(sent("bindsym ctrl+shift+k "), 1);
        EXPECT_EQ(sent("bindsym ctrl+shift+j "), 0);
        keys.reloaded();
        EXPECT_EQ(sent("bindsym ctrl+shift+k "), 2);
        EXPECT_EQ(sent("bindsym ctrl+shift+j "), 0);
        std::lock_guard<std::mutex> hold(lock);
        config += "bindsym Control+Shift+K exec user-k\n";
    }
    EXPECT_EQ(sent("unbindsym"), 0) << "a binding of the user's was removed";
}

} // namespace
} // namespace snipvault::session
