#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace snipvault {

class Clipboard;
class SvForm;
class TrayIcon;

// Once a second: takes a new clipboard text into Current and the recent list.
class ClipboardWatcher {
  public:
    // Longer texts are ignored; exactly this many characters are taken.
    static constexpr std::size_t kLengthLimit = 65536;

    // save: the program's save, run after a new text when "Save each time" is ticked.
    ClipboardWatcher(Clipboard& clipboard, SvForm& sv, TrayIcon& tray, std::function<bool()> save);

    // One tick. False only when the text-format test itself failed (the clipboard was held
    // open), which the copy buttons retry on; every later failure is absorbed.
    bool Timer1_Timer();

    // -1 while the tray icon shows the alert picture.
    std::int16_t IconAlert = 0;

  private:
    void takeNewText();
    bool previousSlot0Covered() const;

    Clipboard& m_clipboard;
    SvForm& m_sv;
    TrayIcon& m_tray;
    std::function<bool()> m_save;
};

} // namespace snipvault
