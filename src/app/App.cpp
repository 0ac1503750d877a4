#include "app/App.h"

#include "entries/ClipboardWatcher.h"
#include "entries/EntryStore.h"
#include "entries/TrayIcon.h"
#include "hotkeys/HotkeyAssignment.h"
#include "hotkeys/HotkeyIds.h"
#include "hotkeys/HotkeyWindowProc.h"
#include "storage/Registry.h"
#include "storage/Storage.h"
#include "ui/About.h"
#include "ui/Decimal.h"
#include "ui/Editor.h"
#include "ui/TrayInteraction.h"

namespace snipvault {

// Every subsystem, built once and wired to the controls of sv.
class Subsystems {
  public:
    Subsystems(Program& program, std::u16string helpAddress)
        : program(program), registry(program.ports.settings, program.ports.codePage),
          storage(program, registry), tray(program), watcher(program, tray, [this] { return save(); }),
          entries(program, watcher), assignment(program), wndProc(program), trayUi(program),
          editor(program, [this] { return save(); }), about(program, std::move(helpAddress)) {}

    // Every save goes through here, so the user hears once when saving starts to fail and once
    // when it works again; never a modal box, since most saves come from the timer.
    bool save() {
        bool ok = storage.SaveData();
        if (ok == saveFailing) {
            saveFailing = !ok;
            program.ports.tray.showMessage(
                u"Snipvault",
                ok ? u"Saving works again; your texts are stored."
                   : u"Your texts could not be saved. The last stored copy is kept; saving is "
                     u"tried again at the next change.");
        }
        return ok;
    }

    Program& program;
    Registry registry;
    Storage storage;
    TrayIcon tray;
    ClipboardWatcher watcher;
    EntryStore entries;
    HotkeyAssignment assignment;
    HotkeyWindowProc wndProc;
    TrayInteraction trayUi;
    Editor editor;
    About about;
    bool saveFailing = false;
};

namespace {

std::u16string recentTip(int j) {
    return u"Press Ctrl+Shift+F" + decimal(j + 1) + u" to copy this text to your clipboard";
}

} // namespace

App::App(Ports ports, std::u16string helpAddress)
    : m_program(ports), m_parts(std::make_unique<Subsystems>(m_program, std::move(helpAddress))) {
    Subsystems& p = *m_parts;
    SvForm& sv = m_program.sv();
    m_program.TextEditCreated = [&p](TextEditForm& form) { p.editor.wire(form); };

    for (int i = 0; i < SvForm::kSaved; ++i) {
        sv.Text[i]->Change = [&p, i] { p.entries.Text_Change(i); };
        sv.Text[i]->DblClick = [&p, i] { p.editor.Text_DblClick(i); };
        sv.TextBut[i]->Click = [&p, i] { p.entries.TextBut_Click(i); };
        sv.mnuText[i]->Click = [&p, i] { p.entries.mnuText_Click(i); };
        sv.Hot[i]->KeyPress = [&p, i](std::int16_t& key) { p.assignment.Hot_KeyPress(i, key); };
    }
    for (int j = 0; j < SvForm::kRecent; ++j)
        sv.RecentBut[j]->Click = [&p, j] { p.entries.RecentBut_Click(j); };
    sv.Timer1.Tick = [&p] { p.watcher.Timer1_Timer(); };

    sv.Activate = [&p] { p.tray.Form_Activate(); };
    sv.Resize = [this] { Form_Resize(); };
    sv.Unload = [this](std::int16_t& cancel) { Form_Unload(cancel); };
    sv.CloseRequested = [this] { unloadSv(); };
    sv.MouseMove = [&p](MouseButton b, int s, double x, double y) { p.trayUi.Form_MouseMove(b, s, x, y); };
    sv.MouseDown = [&p](MouseButton b, int s, double x, double y) { p.trayUi.Form_MouseDown(b, s, x, y); };

    sv.cmdSave->Click = [&p] { p.save(); };
    sv.Minimizer->Click = [this] { hideSv(); };
    sv.cmdClose->Click = [this] { quit(); };
    sv.mnuClose->Click = [this] { quit(); };
    sv.mnuOpen->Click = [&p] { p.trayUi.mnuOpen_Click(); };
    sv.mnuAbout->Click = [&p] { p.about.mnuAbout_Click(); };
    sv.mnuAbout2->Click = [&p] { p.about.mnuAbout_Click(); };
    sv.mnuHowTo->Click = [&p] { p.about.mnuHowTo_Click(); };
    sv.mnuCheck->Click = [&p] { p.about.mnuCheck_Click(); };
    sv.mnuSameDir->Click = [&p] { p.storage.mnuSameDir_Click([&p] { return p.save(); }); };
    sv.noHotkeys->Click = [&p] { p.assignment.noHotkeys_Click(); };
    sv.SaveEach->Click = [&p] { p.trayUi.SaveEach_Click(); };
    sv.Topper->Click = [&p] { p.trayUi.Topper_Click(); };
}

App::~App() = default;

bool App::start() {
    m_program.loadSv();
    if (!Form_Load()) return false;
    m_program.sv().Show();
    return true;
}

bool App::Form_Load() {
    Subsystems& p = *m_parts;
    SvForm& sv = m_program.sv();
    sv.Hide();
    if (m_program.ports.desktop.PrevInstance()) return false;
    m_program.TextEdit(); // created hidden, with sv's icon
    p.storage.chooseLocation();
    p.storage.LoadData();
    p.wndProc.install();
    const bool hotkeys = sv.noHotkeys->checked() == 0;
    if (hotkeys) p.assignment.registerSaved();
    for (int n = 0; n < SvForm::kSaved; ++n) {
        sv.TextBut[n]->setToolTip(sv.Text[n]->text());
        sv.TextBut[n]->setPicture(sv.Picbut->picture());
    }
    sv.Recent[0]->setText(sv.Current->text());
    for (int n = 0; n < SvForm::kRecent; ++n) {
        if (hotkeys)
            m_program.ports.hotkeys.RegisterHotKey(kFirstRecentId + n, kModControlShift, kVkF1 + n);
        sv.RecentBut[n]->setToolTip(recentTip(n));
        sv.RecentBut[n]->setPicture(sv.Picbut->picture());
    }
    return true;
}

// Without a notification area a hidden window could never come back: it stays minimized.
void App::hideSv() {
    SvForm& sv = m_program.sv();
    if (m_program.ports.tray.available()) sv.Hide();
    else sv.setWindowState(WindowState::Minimized);
}

void App::Form_Resize() {
    SvForm& sv = m_program.sv();
    if (sv.windowState() == WindowState::Minimized && m_program.ports.tray.available()) sv.Hide();
}

void App::Form_Unload(std::int16_t& Cancel) {
    if (m_program.Closing != -1) {
        hideSv();
        Cancel = 1;
        return;
    }
    Subsystems& p = *m_parts;
    // A failed save is tried once more and the quit goes on without the steps after it.
    if (!p.save()) {
        p.save();
        return;
    }
    Hotkeys& hotkeys = m_program.ports.hotkeys;
    for (int i = 0; i < SvForm::kSaved; ++i) hotkeys.UnregisterHotKey(i);
    for (int j = 0; j < SvForm::kRecent; ++j) hotkeys.UnregisterHotKey(kFirstRecentId + j);
    p.wndProc.remove();
    p.tray.remove();
}

void App::unloadSv() {
    std::int16_t cancel = 0;
    Form_Unload(cancel);
    if (cancel == 0) m_program.unloadSv();
}

void App::quit() {
    if (m_program.Closing == -1) return;
    m_program.Closing = -1;
    unloadSv();
    if (m_program.textEditLoaded()) {
        std::int16_t cancel = 0;
        m_program.TextEdit().Unload(cancel);
        m_program.unloadTextEdit();
    }
}

bool App::ended() const { return m_program.Closing == -1 && !m_program.svLoaded(); }

} // namespace snipvault
