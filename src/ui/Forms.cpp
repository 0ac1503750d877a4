#include "ui/Forms.h"

#include "platform/WindowSystem.h"

namespace snipvault {

Forms::Forms(WindowSystem& windows) : m_windows(windows), m_sv(std::make_unique<SvForm>()) {}

Forms::~Forms() {
    if (m_noWindows) return;
    if (m_textEdit) m_windows.detach(*m_textEdit);
    if (m_svLoaded) m_windows.detach(*m_sv);
}

TextEditForm& Forms::TextEdit() {
    // Once the program has ended nothing is created any more; a handler still unwinding gets
    // the window it had.
    if (!m_textEdit && m_ended && m_retiredTextEdit) return *m_retiredTextEdit;
    if (!m_textEdit) {
        m_textEdit = std::make_unique<TextEditForm>();
        if (TextEditCreated) TextEditCreated(*m_textEdit);
        if (!m_noWindows) m_windows.attach(*m_textEdit);
    }
    return *m_textEdit;
}

void Forms::loadSv() {
    if (m_svLoaded) return;
    m_svLoaded = true;
    m_windows.attach(*m_sv);
}

void Forms::unloadSv() {
    if (!m_svLoaded) return;
    m_sv->Hide();
    m_windows.detach(*m_sv);
    m_svLoaded = false;
    endIfNoneLoaded();
}

void Forms::unloadTextEdit() {
    if (!m_textEdit) return;
    m_textEdit->Hide();
    m_windows.detach(*m_textEdit);
    // Kept until the next unload: a handler of this window (waiting in a modal box when the
    // system asked the program to end) may still hold it.
    m_retiredTextEdit = std::move(m_textEdit);
    endIfNoneLoaded();
}

void Forms::leaveWindows() {
    m_noWindows = true;
    m_sv->setView(nullptr);
    if (m_textEdit) m_textEdit->setView(nullptr);
}

void Forms::endIfNoneLoaded() {
    if (m_svLoaded || m_textEdit || m_ended) return;
    m_ended = true;
    m_windows.quit();
}

} // namespace snipvault
