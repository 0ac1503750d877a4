#pragma once

#include "platform/Clipboard.h"

#include <windows.h>

#include <functional>

namespace snipvault::win32 {

// The Win32 clipboard, opened for each operation with the main window as its owner. A failed
// OpenClipboard is the "held open by another program" failure; a write is given up only after
// about ten tries over 200 ms.
class Win32Clipboard : public Clipboard {
  public:
    explicit Win32Clipboard(std::function<HWND()> owner);

    std::optional<bool> holds(ClipboardKind kind) override;
    std::optional<std::u16string> text() override;
    // Looks at no more of the text than maxLength units (and its end); the answer is kept while
    // the sequence number says the clipboard is unchanged.
    std::optional<ClipboardText> textUpTo(std::size_t maxLength) override;
    bool setText(const std::u16string& text) override;
    bool clear() override;
    // Password managers' markers; the answer is kept until the clipboard sequence number moves.
    bool textIsPrivate() override;
    // WM_CLIPBOARDUPDATE through a listener window of its own.
    bool watchChanges(std::function<void()> changed) override;
    ~Win32Clipboard() override;

  private:
    static LRESULT CALLBACK listenerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    bool open();
    bool openForWriting();
    std::optional<bool> readPrivateMarkers();

    std::function<HWND()> m_owner;
    UINT m_rtf;
    UINT m_exclude;
    UINT m_viewerIgnore;
    UINT m_history;
    DWORD m_privateSequence = 0;
    bool m_privateKnown = false;
    bool m_private = false;
    // The text as last read, while the sequence number says the clipboard is unchanged: the
    // second and third read of one tick open nothing.
    DWORD m_textSequence = 0;
    std::u16string m_text;
    DWORD m_boundedSequence = 0;
    std::size_t m_boundedLimit = 0;
    std::shared_ptr<const std::u16string> m_bounded;
    HWND m_listener = nullptr;
    std::function<void()> m_changed;
};

} // namespace snipvault::win32
