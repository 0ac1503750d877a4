#pragma once

namespace snipvault {

class Clipboard;
class ClipboardWatcher;
class SvForm;
class TextBox;

// The saved and recent entries are the text boxes of sv; this keeps a saved entry's button and
// menu item in step with its text and puts entries back on the clipboard.
class EntryStore {
  public:
    EntryStore(Clipboard& clipboard, SvForm& sv, ClipboardWatcher& watcher);

    void Text_Change(int index);
    void TextBut_Click(int index);
    void RecentBut_Click(int index);
    void mnuText_Click(int index);

  private:
    void copyAndWatch(const TextBox& source);

    Clipboard& m_clipboard;
    SvForm& m_sv;
    ClipboardWatcher& m_watcher;
};

} // namespace snipvault
