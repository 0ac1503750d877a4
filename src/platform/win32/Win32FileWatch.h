#pragma once

#include "platform/FileWatch.h"

#include <windows.h>

#include <memory>

namespace snipvault::win32 {

// The file's folder watched through ReadDirectoryChangesW: its event is signalled only when a
// name in that folder is created, renamed, removed, written or resized. The message loop waits
// on event() beside the window messages and calls signalled(), so the caller hears of the
// watched name on the window thread, from the loop itself: never inside a menu or a box.
class Win32FileWatch : public FileWatch {
  public:
    Win32FileWatch();
    ~Win32FileWatch() override;
    Win32FileWatch(const Win32FileWatch&) = delete;
    Win32FileWatch& operator=(const Win32FileWatch&) = delete;

    bool watch(const std::string& path, std::function<void()> changed) override;

    // The handle to wait on; nullptr while nothing is watched.
    HANDLE event() const { return m_folder ? m_event : nullptr; }
    // The event was seen signalled: the changes are read, the watch goes on, and the caller is
    // told when the watched name was among them (or when too many came to be told apart).
    void signalled();

  private:
    bool arm();
    void stop();

    HANDLE m_event = nullptr;
    HANDLE m_folder = nullptr;
    OVERLAPPED m_overlapped{};
    // Where the system writes the changes while the read is pending: it stays in place.
    std::unique_ptr<DWORD[]> m_buffer;
    std::wstring m_name;
    std::function<void()> m_changed;
};

} // namespace snipvault::win32
