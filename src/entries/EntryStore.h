#pragma once

#include <string>

namespace snipvault {

class Program;
class ClipboardWatcher;
class TextBox;

// The saved and recent entries are the text boxes of sv; this keeps a saved entry's button and
// menu item in step with its text and puts entries back on the clipboard.
class EntryStore {
  public:
    EntryStore(Program& program, ClipboardWatcher& watcher);

    // The menu caption of a non-empty saved text: its first 10 characters, as they are.
    static std::u16string menuCaption(const std::u16string& text);

    void Text_Change(int index);
    void TextBut_Click(int index);
    void RecentBut_Click(int index);
    void mnuText_Click(int index);

  private:
    void copyAndWatch(const TextBox& source);

    Program& m_program;
    ClipboardWatcher& m_watcher;
};

} // namespace snipvault
