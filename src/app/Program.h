#pragma once

#include "app/Ports.h"
#include "ui/SvForm.h"

#include <cstdint>
#include <memory>
#include <string>

namespace snipvault {

// The program-wide state and the two windows, shared by every subsystem.
class Program {
  public:
    explicit Program(Ports ports);
    ~Program();

    Ports ports;

    // "" for the current directory, or the Windows directory with its trailing separator.
    std::string IniDir;
    // -1 once the quit command has run; never reset.
    std::int16_t Closing = 0;
    // The saved entry open in the editor; kept after it closes.
    std::int16_t EditIndex = 0;
    // The main window's own procedure while ours stands in front of it; 0 otherwise.
    std::uintptr_t OldWndProc = 0;

    SvForm& sv() { return *m_sv; }
    bool svLoaded() const { return m_svLoaded; }
    // The editor, created afresh (hidden, at its design size and place) when it was unloaded.
    TextEditForm& TextEdit();
    bool textEditLoaded() const { return m_textEdit != nullptr; }

    // Loads sv's window (hidden); once per process.
    void loadSv();
    // Unloads a form after its Unload handler allowed it; the program ends when none is left.
    void unloadSv();
    void unloadTextEdit();
    // Called when the editor is created, so the owner can wire its events.
    std::function<void(TextEditForm&)> TextEditCreated;

  private:
    void endIfNoneLoaded();

    std::unique_ptr<SvForm> m_sv;
    bool m_svLoaded = false;
    std::unique_ptr<TextEditForm> m_textEdit;
    std::unique_ptr<TextEditForm> m_retiredTextEdit;
    bool m_ended = false;
};

} // namespace snipvault
