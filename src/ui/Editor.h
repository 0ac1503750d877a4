#pragma once

#include <functional>
#include <string>

namespace snipvault {

class Dialogs;
class Forms;
class TextEditForm;

// The editor window: one saved entry at length, written back only by Save or a Yes on closing.
class Editor {
  public:
    // save: the program's save; closing: whether the quit command has begun, when the editor
    // goes without asking; retry: the save that tries a failed one once more (none: save).
    Editor(Forms& forms, Dialogs& dialogs, std::function<bool()> save,
           std::function<bool()> closing, std::function<bool()> retry = {});

    // Wires a freshly created editor window to the handlers below.
    void wire(TextEditForm& form);

    void Text_DblClick(int index);
    void Text1_Change();
    void Sav_Click();
    // False when the save after a Yes failed.
    bool CloseEditor();
    void Form_Unload(bool& cancel);
    // The program ends while the save prompt waits: the edited text goes into its entry, as the
    // prompt's default answer, Yes, would have put it, so that the quit's save keeps it.
    void answerPromptAtEnd();
    void Form_Resize();

    std::u16string caption(bool dirty) const;

  private:
    Forms& m_forms;
    Dialogs& m_dialogs;
    std::function<bool()> m_save;
    std::function<bool()> m_closing;
    std::function<bool()> m_retry;
    // The saved entry open in the editor; kept after it closes.
    int m_editIndex = 0;
    bool m_prompting = false;
};

} // namespace snipvault
