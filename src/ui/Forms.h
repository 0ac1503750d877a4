#pragma once

#include "ui/SvForm.h"

#include <functional>
#include <memory>

namespace snipvault {

class WindowSystem;

// The program's two windows and their lives: sv is loaded once; the editor is created on first
// use and again after it was unloaded. The program ends when neither is loaded.
class Forms {
  public:
    explicit Forms(WindowSystem& windows);
    ~Forms();
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;

    SvForm& sv() { return *m_sv; }
    const SvForm& sv() const { return *m_sv; }
    bool svLoaded() const { return m_svLoaded; }
    // The editor, created afresh (hidden, at its design size and place) when it was unloaded.
    TextEditForm& TextEdit();
    bool textEditLoaded() const { return m_textEdit != nullptr; }

    // Loads sv's window (hidden); once per process.
    void loadSv();
    // Unloads a form after its Unload handler allowed it; the program ends when none is left.
    void unloadSv();
    void unloadTextEdit();
    // The windows are gone with the display: the forms keep their data, reach no window any
    // more and create none.
    void leaveWindows();
    // Called when the editor is created, so the owner can wire its events.
    std::function<void(TextEditForm&)> TextEditCreated;

  private:
    void endIfNoneLoaded();

    WindowSystem& m_windows;
    std::unique_ptr<SvForm> m_sv;
    bool m_svLoaded = false;
    std::unique_ptr<TextEditForm> m_textEdit;
    std::unique_ptr<TextEditForm> m_retiredTextEdit;
    bool m_ended = false;
    bool m_noWindows = false;
};

} // namespace snipvault
