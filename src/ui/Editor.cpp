#include "ui/Editor.h"

#include "platform/Dialogs.h"
#include "ui/Decimal.h"
#include "ui/Forms.h"

namespace snipvault {

namespace {

constexpr double kMinWidth = 3230, kMinHeight = 2000;
// Text1 keeps these margins to the client area's right and bottom edges; the button pair (2535
// wide) is centred, its top this far above the bottom edge. Made from the client size, they hold
// whatever frame and caption the window system draws.
constexpr double kTextWidthLess = 270, kTextHeightLess = 660;
constexpr double kButtonPair = 2535, kButtonGap = 345, kButtonTopLess = 451;

} // namespace

Editor::Editor(Forms& forms, Dialogs& dialogs, std::function<bool()> save,
               std::function<bool()> closing, std::function<bool()> retry)
    : m_forms(forms), m_dialogs(dialogs), m_save(std::move(save)), m_closing(std::move(closing)),
      m_retry(retry ? std::move(retry) : m_save) {}

void Editor::wire(TextEditForm& form) {
    form.setIcon(m_forms.sv().icon());
    form.setMinimumSize(kMinWidth, kMinHeight);
    form.Text1->Change = [this] { Text1_Change(); };
    form.Sav->Click = [this] { Sav_Click(); };
    form.Clos->Click = [this] { CloseEditor(); };
    form.Resize = [this] { Form_Resize(); };
    form.Unload = [this](bool& cancel) { Form_Unload(cancel); };
    form.CloseRequested = [this] {
        bool cancel = false;
        Form_Unload(cancel);
        if (!cancel) m_forms.unloadTextEdit();
    };
    // A window is laid out when it first appears, not only when its size changes later: the
    // design places of the buttons lie below a frame of the design size.
    Form_Resize();
}

std::u16string Editor::caption(bool dirty) const {
    return u"Text " + decimal(m_editIndex + 1) + (dirty ? u"*" : u"");
}

void Editor::Text_DblClick(int index) {
    SvForm& sv = m_forms.sv();
    TextEditForm& editor = m_forms.TextEdit();
    if (editor.visible()) CloseEditor();
    for (TextBox* box : sv.Text)
        box->setEnabled(true);
    sv.Text[index]->setEnabled(false);
    editor.Text1->setText(sv.Text[index]->text()); // hidden: the change handler ignores it
    editor.Text1->setAccessibleName(sv.Text[index]->accessibleName());
    m_editIndex = index;
    editor.setCaption(caption(false));
    editor.Show();
    // Where the window had the focus when it closed (its Close button, from the keyboard) is no
    // place to start: the user opened it to work in the text.
    editor.Text1->setFocus();
    editor.setTopmost(sv.Topper->checked());
    sv.setEnabled(false);
}

void Editor::Text1_Change() {
    TextEditForm& editor = m_forms.TextEdit();
    if (!editor.visible()) return;
    if (editor.Text1->text() != m_forms.sv().Text[m_editIndex]->text()) {
        editor.setCaption(caption(true));
        editor.changed = true;
    } else {
        editor.setCaption(caption(false));
        editor.changed = false;
    }
}

void Editor::Sav_Click() {
    TextEditForm& editor = m_forms.TextEdit();
    m_forms.sv().Text[m_editIndex]->setText(editor.Text1->text());
    editor.setCaption(caption(false));
    m_save();
}

bool Editor::CloseEditor() {
    SvForm& sv = m_forms.sv();
    TextEditForm& editor = m_forms.TextEdit();
    TextBox& entry = *sv.Text[m_editIndex];
    const std::u16string& title = editor.caption();
    if (title.empty() || title.back() != u'*') {
        sv.setEnabled(true);
        entry.setEnabled(true);
        editor.Hide();
        entry.setFocus(); // the user is back where the editor was opened from
        return true;
    }
    m_prompting = true;
    const Choice answer = m_dialogs.ask(u"Save changes to Text " + decimal(m_editIndex + 1) + u"?",
                                        Choices::YesNoCancel, u"Save Changes");
    m_prompting = false;
    // The quit came while the prompt waited and has taken its answer (answerPromptAtEnd).
    if (m_closing()) return true;
    if (answer == Choice::Yes) {
        editor.Hide();
        sv.setEnabled(true);
        entry.setText(editor.Text1->text());
        entry.setEnabled(true);
        const bool saved = m_save();
        entry.setFocus();
        return saved;
    }
    if (answer == Choice::No) {
        if (sv.view()) sv.view()->setFocus();
        sv.setEnabled(true);
        entry.setEnabled(true);
        editor.Hide();
        entry.setFocus();
    }
    return true;
}

// While quitting the editor goes without a word; otherwise it closes as with its Close button,
// and a failed save there is tried once more before the unload goes ahead.
void Editor::Form_Unload(bool& cancel) {
    if (m_closing()) return;
    if (!CloseEditor()) {
        m_retry();
        return;
    }
    if (m_forms.TextEdit().visible()) cancel = true;
}

void Editor::answerPromptAtEnd() {
    if (!m_prompting) return;
    m_prompting = false;
    m_forms.sv().Text[m_editIndex]->setText(m_forms.TextEdit().Text1->text());
}

void Editor::Form_Resize() {
    TextEditForm& editor = m_forms.TextEdit();
    if (editor.windowState() == WindowState::Minimized) return;
    if (editor.rect().width < kMinWidth) editor.setWidth(kMinWidth);
    if (editor.rect().height < kMinHeight) editor.setHeight(kMinHeight);
    const double W = editor.clientWidth(), H = editor.clientHeight();
    const Rect text = editor.Text1->rect();
    editor.Text1->setRect({text.left, text.top, W - kTextWidthLess, H - kTextHeightLess});
    const Rect sav = editor.Sav->rect();
    const double left = (W - kButtonPair) / 2, top = H - kButtonTopLess;
    editor.Sav->setRect({left, top, sav.width, sav.height});
    const Rect clos = editor.Clos->rect();
    editor.Clos->setRect({left + sav.width + kButtonGap, top, clos.width, clos.height});
}

} // namespace snipvault
