#pragma once

namespace snipvault {

class Clipboard;
class ClipboardWatcher;
class SvForm;
class TextBox;
class TrayIcon;

// What the user hears when a copy found the clipboard held by another program twice.
inline constexpr char16_t kClipboardHeld[] =
    u"Another program is holding the clipboard, so the text was not copied. Try again in a moment.";

// The saved and recent entries are the text boxes of sv; this keeps a saved entry's button and
// menu item in step with its text and puts entries back on the clipboard.
class EntryStore {
  public:
    // tray: where the user hears that a copy could not be made.
    EntryStore(Clipboard& clipboard, SvForm& sv, ClipboardWatcher& watcher, TrayIcon& tray);

    void Text_Change(int index);
    void TextBut_Click(int index);
    void RecentBut_Click(int index);
    void mnuText_Click(int index);
    // Start-up, after the load: the last text goes back on the clipboard when it holds nothing
    // known, or rich text together with a picture; slot 0 then shows it. Skipped while another
    // program holds the clipboard.
    void putBackLastText();

  private:
    void copyAndWatch(const TextBox& source);

    Clipboard& m_clipboard;
    SvForm& m_sv;
    ClipboardWatcher& m_watcher;
    TrayIcon& m_tray;
};

} // namespace snipvault
