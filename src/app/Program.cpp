#include "app/Program.h"

namespace snipvault {

Program::Program(Ports p) : ports(p), m_sv(std::make_unique<SvForm>()) {}

Program::~Program() {
    if (m_textEdit) ports.desktop.detach(*m_textEdit);
    if (m_svLoaded) ports.desktop.detach(*m_sv);
}

TextEditForm& Program::TextEdit() {
    // Once the program has ended nothing is created any more; a handler still unwinding gets
    // the window it had.
    if (!m_textEdit && m_ended && m_retiredTextEdit) return *m_retiredTextEdit;
    if (!m_textEdit) {
        m_textEdit = std::make_unique<TextEditForm>();
        if (TextEditCreated) TextEditCreated(*m_textEdit);
        ports.desktop.attach(*m_textEdit);
    }
    return *m_textEdit;
}

void Program::loadSv() {
    if (m_svLoaded) return;
    m_svLoaded = true;
    ports.desktop.attach(*m_sv);
}

void Program::unloadSv() {
    if (!m_svLoaded) return;
    m_sv->Hide();
    ports.desktop.detach(*m_sv);
    m_svLoaded = false;
    endIfNoneLoaded();
}

void Program::unloadTextEdit() {
    if (!m_textEdit) return;
    m_textEdit->Hide();
    ports.desktop.detach(*m_textEdit);
    // Kept until the next unload: a handler of this window (waiting in a modal box when the
    // system asked the program to end) may still hold it.
    m_retiredTextEdit = std::move(m_textEdit);
    endIfNoneLoaded();
}

void Program::endIfNoneLoaded() {
    if (m_svLoaded || m_textEdit || m_ended) return;
    m_ended = true;
    ports.desktop.quit();
}

} // namespace snipvault
