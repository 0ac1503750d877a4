#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace snipvault {

class Clipboard;
class Clock;
class History;
class SvForm;
class Timer;
class TrayIcon;

// Once a second, and soon after each change the clipboard tells of: takes a new clipboard text
// into Current and the recent list, and records it in the history.
class ClipboardWatcher {
  public:
    // Longer texts are ignored; exactly this many characters are taken.
    static constexpr std::size_t kLengthLimit = 65536;

    // save: the program's save, run after a new text when "Save each time" is ticked.
    ClipboardWatcher(Clipboard& clipboard, SvForm& sv, TrayIcon& tray, History& history,
                     Clock& clock, std::function<bool()> save);

    // One tick. False only when the text-format test itself failed (the clipboard was held
    // open), which the copy buttons retry on; every later failure is absorbed.
    bool Timer1_Timer();

    // Lets the timer rest while a tick could only find what the last one found: no alert
    // picture showing, the last reads succeeded, and neither the clipboard nor a box a tick
    // reads has changed since. The clipboard's change notice and boxChanged() wake it again; the
    // notice also asks the timer for a tick soon.
    void restWhenIdle(Timer& timer);
    // Current or a recent box changed: the next tick must look again.
    void boxChanged() { wake(); }
    // Something a tick waits for happened (the tray icon needs adding again): the timer runs.
    void wake();

  private:
    // Current and the recent list take the text of this tick's one read.
    void takeNewText(const std::u16string& text);
    bool tick();
    bool previousSlot0Covered() const;

    Clipboard& m_clipboard;
    SvForm& m_sv;
    TrayIcon& m_tray;
    History& m_history;
    Clock& m_clock;
    std::function<bool()> m_save;
    Timer* m_timer = nullptr;
    // Something happened since the last tick began that a tick must see.
    bool m_changed = true;
    bool m_readFailed = false;
    // While the tray icon shows the alert picture.
    bool m_iconAlert = false;
};

} // namespace snipvault
