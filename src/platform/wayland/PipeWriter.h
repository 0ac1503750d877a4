#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace snipvault::wayland {

// Writes our clipboard text into the pipes of the programs that paste it, from the event loop
// and never blocking: a reader that stops taking the text for a while is dropped, and one that
// closes its end early costs nothing (no SIGPIPE).
class PipeWriter {
  public:
    PipeWriter();
    ~PipeWriter();
    PipeWriter(const PipeWriter&) = delete;
    PipeWriter& operator=(const PipeWriter&) = delete;

    // Takes fd; it is closed once the data is written or the reader is dropped.
    void start(int fd, std::shared_ptr<const std::string> data);
    std::size_t pending() const { return m_transfers.size(); }

  private:
    struct Transfer {
        int fd;
        std::shared_ptr<const std::string> data;
        std::size_t offset;
        std::chrono::steady_clock::time_point stallsAt;
        std::unique_ptr<QSocketNotifier> notifier;
    };

    // Writes what the pipe takes now; true when the transfer is over (done or failed).
    static bool writeSome(Transfer& t);
    void resume(int fd);
    void dropStalled();
    void finish(int fd);

    std::vector<std::unique_ptr<Transfer>> m_transfers;
    std::unique_ptr<QTimer> m_timer;
};

} // namespace snipvault::wayland
