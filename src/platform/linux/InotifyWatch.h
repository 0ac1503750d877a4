#pragma once

#include "platform/FileWatch.h"

#include <memory>

class QSocketNotifier;

namespace snipvault::session {

// The file's folder watched through inotify: the event loop wakes only when a name in that
// folder is written, moved or removed, and the caller hears only of the watched name.
class InotifyWatch : public FileWatch {
  public:
    InotifyWatch();
    ~InotifyWatch() override;
    InotifyWatch(const InotifyWatch&) = delete;
    InotifyWatch& operator=(const InotifyWatch&) = delete;

    bool watch(const std::string& path, std::function<void()> changed) override;

  private:
    void drain();

    int m_fd = -1;
    int m_wd = -1;
    std::string m_name;
    std::function<void()> m_changed;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace snipvault::session
