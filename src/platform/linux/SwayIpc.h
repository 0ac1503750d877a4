#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace snipvault::session {

// A client of sway's IPC socket (the i3 protocol): each message is "i3-ipc", the payload's
// length and the message type as 32-bit numbers in the machine's own byte order, then the
// payload. Calls block for at most kTimeoutMs each, so a compositor that stops answering holds
// the program up briefly; the next call connects again.
class SwayIpc {
  public:
    static constexpr std::uint32_t kRunCommand = 0;
    static constexpr std::uint32_t kSubscribe = 2;
    static constexpr std::uint32_t kGetVersion = 7;
    static constexpr std::uint32_t kGetConfig = 9;
    // Events come with the high bit set on their type.
    static constexpr std::uint32_t kWorkspaceEvent = 0x80000000u;
    static constexpr std::size_t kHeaderSize = 14;
    static constexpr int kTimeoutMs = 2000;

    // The socket $SWAYSOCK names; nothing when it is not set or does not answer.
    static std::optional<SwayIpc> open();
    static std::optional<SwayIpc> open(const std::string& path);

    SwayIpc(SwayIpc&& other) noexcept;
    SwayIpc& operator=(SwayIpc&& other) noexcept;
    ~SwayIpc();

    // Runs sway commands; true when sway answered and every command in the line succeeded.
    bool run(const std::string& commands);
    // The reply's payload for a message of that type; nothing when the socket failed or the
    // reply is of another type.
    std::optional<std::string> call(std::uint32_t type, const std::string& payload);

    // Subscribes to the events named by the JSON list ("[\"workspace\"]"); true when sway
    // agreed. From then on the socket also carries the events, read with readMessage().
    bool subscribe(const std::string& events);
    // The socket, to wait on for events; -1 when closed.
    int fd() const { return m_fd; }
    // One whole message, its type and payload; nothing when the socket failed, which closes it.
    std::optional<std::pair<std::uint32_t, std::string>> readMessage();
    // Whether a workspace event's payload says sway loaded its configuration again.
    static bool isReload(std::string_view payload);

    // The framing, for the client and its tests.
    static std::string frame(std::uint32_t type, std::string_view payload);
    struct Header {
        std::uint32_t length;
        std::uint32_t type;
    };
    // Nothing when the bytes do not start with the magic string.
    static std::optional<Header> parseHeader(std::string_view bytes);
    // Whether a RUN_COMMAND reply, a JSON list of {"success": bool, ...}, says every command
    // succeeded; false for an empty list or anything else.
    static bool allSucceeded(std::string_view reply);

  private:
    SwayIpc(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    bool connectSocket();
    bool sendAll(const std::string& bytes);
    bool readExactly(std::string& out, std::size_t n);

    int m_fd = -1;
    std::string m_path;
};

} // namespace snipvault::session
