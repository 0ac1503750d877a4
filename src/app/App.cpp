#include "app/App.h"

#include "app/CommandLine.h"
#include "app/HistoryKeeping.h"
#include "app/SaveReport.h"
#include "entries/ClipboardCopy.h"
#include "entries/ClipboardWatcher.h"
#include "entries/EntryButtons.h"
#include "entries/EntryStore.h"
#include "entries/TrayIcon.h"
#include "history/History.h"
#include "hotkeys/HotkeyAssignment.h"
#include "hotkeys/HotkeyWindowProc.h"
#include "hotkeys/PasteAfterHotkey.h"
#include "platform/Utf8.h"
#include "storage/Registry.h"
#include "storage/Storage.h"
#include "storage/StorageLocation.h"
#include "ui/About.h"
#include "ui/Editor.h"
#include "ui/HistoryWindow.h"
#include "ui/LoginOption.h"
#include "ui/TrayInteraction.h"

#include <chrono>
#include <ctime>
#include <utility>

namespace snipvault {

namespace {

// The History window's clock: the clock port's time, and the local time's offset from UTC.
HistoryWindow::Clock windowClock(Clock& clock) {
    auto now = [&clock] { return clock.now(); };
    auto offset = [](std::int64_t at) {
        const std::time_t t = static_cast<std::time_t>(at);
        const std::tm* l = std::localtime(&t);
        if (!l) return 0;
        const std::tm local = *l;
        const std::tm* u = std::gmtime(&t);
        if (!u) return 0;
        const std::tm utc = *u;
        int days = local.tm_yday - utc.tm_yday;
        if (local.tm_year != utc.tm_year) days = local.tm_year > utc.tm_year ? 1 : -1;
        return ((days * 24 + local.tm_hour - utc.tm_hour) * 60 + local.tm_min - utc.tm_min) * 60;
    };
    return {now, offset};
}

} // namespace

// Every part of the program, each handed what it uses.
class Parts {
  public:
    Parts(const Ports& ports, Forms& forms, std::u16string helpAddress,
          std::u16string updateAddress, std::function<bool()> closing)
        : sv(forms.sv()), fileWatch(ports.fileWatch), ending(closing),
          registry(ports.settings, ports.codePage), location(ports.files, ports.codePage),
          storage(ports.files, ports.codePage, registry, forms, location),
          trayIcon(ports.tray, forms.sv(), closing), report(ports.tray, trayIcon, ports.dialogs),
          history(ports.history), keeping(history, registry, location),
          watcher(ports.clipboard, forms.sv(), trayIcon, history, ports.clock,
                  [this] { return save(Asked::Again); }),
          entries(ports.clipboard, forms.sv(), watcher, trayIcon),
          assignment(ports.hotkeys, forms.sv(), trayIcon),
          paste(ports.keystrokes, *forms.sv().mnuPaste, trayIcon),
          wndProc(ports.hotkeys, ports.clipboard, forms.sv(), trayIcon, paste),
          trayUi(forms, ports.screen),
          editor(
              forms, ports.dialogs, [this] { return save(Asked::ByUser); }, std::move(closing),
              [this] { return save(Asked::Again); }),
          about(ports.dialogs, ports.launcher, std::move(helpAddress), std::move(updateAddress)),
          login(
              ports.login, *forms.sv().mnuLogin,
              [this](const std::u16string& text) { trayIcon.showMessage(text); },
              [this] { return location.storeDir(); }),
          historyUi(ports.windows, history, ports.dialogs, forms.sv(), windowClock(ports.clock),
                    historyActions(ports.clipboard)) {}

    // A copy from the History window goes on the clipboard as a hotkey's does, and is pasted,
    // with the option on, once the window that had the focus has it back.
    HistoryWindow::Actions historyActions(Clipboard& clipboard) {
        return {[&clipboard](const std::u16string& text) { return copyWithRetry(clipboard, text); },
                [this] { paste.aim(); }, [this] { return paste.pasteAtAim(); }};
    }

    using Asked = SaveReport::Asked;

    // Start-up's load: the store and the settings, then the last text back on the clipboard and
    // the buttons of the entries that hold a text. Nothing follows a store that could not be had.
    void loadData() {
        if (!storage.LoadData()) return;
        entries.putBackLastText();
        showFilledEntries(sv);
    }
    // Every write of the store: the buttons follow the texts, whatever the save reached.
    SaveResult saveData() {
        SaveResult result = storage.SaveData();
        showFilledEntries(sv);
        return result;
    }
    // Every save the user may hear of goes through here, so that its outcome is told by one rule
    // (SaveReport).
    bool save(Asked asked) { return tell(saveData(), asked); }
    bool tell(const SaveResult& result, Asked asked) {
        report.tellStore(storage.takeNews(), asked);
        return report.tell(result, asked);
    }
    // The save the location switch makes: the move is done once the texts reached the new place.
    bool saveTexts() {
        SaveResult result = saveData();
        tell(result, Asked::ByUser);
        return result.texts;
    }
    // From now on what another writer saves into the store shows in the windows.
    void watchStore() {
        const bool watched = fileWatch.watch(location.storePath(), [this] { storeChanged(); });
        (void)watched; // unwatched, the store is still merged before every save
    }
    void storeChanged() {
        if (ending()) return;                // the quit's own save merges what came
        if (!storage.storeChanged()) return; // a copy it needed failed: the next save says so
        showFilledEntries(sv);
        report.tellStore(storage.takeNews(), Asked::Again);
    }

    SvForm& sv;
    FileWatch& fileWatch;
    std::function<bool()> ending;
    Registry registry;
    StorageLocation location;
    Storage storage;
    TrayIcon trayIcon;
    SaveReport report;
    History history;
    HistoryKeeping keeping;
    ClipboardWatcher watcher;
    EntryStore entries;
    HotkeyAssignment assignment;
    PasteAfterHotkey paste;
    HotkeyWindowProc wndProc;
    TrayInteraction trayUi;
    Editor editor;
    About about;
    LoginOption login;
    HistoryWindow historyUi;
};

App::App(Ports ports, std::u16string helpAddress, std::u16string updateAddress)
    : m_ports(ports), m_forms(ports.windows),
      m_parts(std::make_unique<Parts>(ports, m_forms, std::move(helpAddress),
                                      std::move(updateAddress), [this] { return m_closing; })) {
    wire();
}

App::~App() = default;

History& App::history() {
    return m_parts->history;
}

HistoryKeeping& App::historyKeeping() {
    return m_parts->keeping;
}

void App::wire() {
    Parts& p = *m_parts;
    SvForm& sv = m_forms.sv();
    m_forms.TextEditCreated = [&p](TextEditForm& form) { p.editor.wire(form); };
    p.history.onWriteFailed([this, &p] { tell(p.keeping.writeFailedText()); });

    for (int i = 0; i < SvForm::kSaved; ++i) {
        sv.Text[i]->Change = [&p, i] { p.entries.Text_Change(i); };
        sv.Text[i]->DblClick = [&p, i] { p.editor.Text_DblClick(i); };
        sv.TextBut[i]->Click = [&p, i] { p.entries.TextBut_Click(i); };
        sv.mnuText[i]->Click = [&p, i] { p.entries.mnuText_Click(i); };
        sv.Hot[i]->KeyPress = [&p, i](std::int16_t& key) { p.assignment.Hot_KeyPress(i, key); };
        sv.Hot[i]->Change = [&p, i] { p.assignment.Hot_Change(i); };
    }
    for (int j = 0; j < SvForm::kRecent; ++j)
        sv.RecentBut[j]->Click = [&p, j] { p.entries.RecentBut_Click(j); };
    sv.Timer1.Tick = [&p] {
        p.watcher.Timer1_Timer();
        p.trayIcon.retryAdd();
    };
    sv.Current->Change = [&p] { p.watcher.boxChanged(); };
    for (int j = 0; j < SvForm::kRecent; ++j)
        sv.Recent[j]->Change = [&p] { p.watcher.boxChanged(); };

    sv.Activate = [&p] { p.trayIcon.Form_Activate(); };
    m_ports.tray.onClick([&p](TrayClick click) { p.trayUi.trayClick(click); });
    m_ports.tray.watchHost([this](bool there) { trayHostChanged(there); });
    sv.Resize = [this] { Form_Resize(); };
    sv.Unload = [this](bool& cancel) { Form_Unload(cancel); };
    sv.CloseRequested = [this] { unloadSv(); };
    sv.MouseDown = [&p](MouseButton b, int s, double x, double y) {
        p.trayUi.Form_MouseDown(b, s, x, y);
    };

    sv.cmdSave->Click = [&p] { p.save(SaveReport::Asked::ByUser); };
    sv.Minimizer->Click = [this] { hideSv(); };
    sv.cmdClose->Click = [this] { quit(); };
    sv.mnuClose->Click = [this] { quit(); };
    sv.mnuOpen->Click = [&p] { p.trayUi.mnuOpen_Click(); };
    sv.mnuAbout->Click = [&p] { p.about.mnuAbout_Click(); };
    sv.mnuAbout2->Click = [&p] { p.about.mnuAbout_Click(); };
    sv.mnuHowTo->Click = [&p] { p.about.mnuHowTo_Click(); };
    sv.mnuCheck->Click = [&p] { p.about.mnuCheck_Click(); };
    sv.mnuSameDir->Click = [this] { mnuSameDir_Click(); };
    sv.noHotkeys->Click = [&p] { p.assignment.noHotkeys_Click(); };
    sv.SaveEach->Click = [&p] { p.trayUi.SaveEach_Click(); };
    sv.Topper->Click = [&p] { p.trayUi.Topper_Click(); };
    sv.mnuPaste->Click = [&p] { p.paste.mnuPaste_Click(); };
    sv.mnuLogin->Click = [&p] { p.login.mnuLogin_Click(); };
    sv.mnuKeepHistory->Click = [this] { mnuKeepHistory_Click(); };
    sv.mnuHistory->Click = [this] { openHistory(); };
    p.wndProc.onHistoryKey([this] { openHistory(); });
    p.history.onChanged([&p] { p.historyUi.historyChanged(); });
}

void App::openHistory() {
    if (m_closing) return;
    m_parts->historyUi.open();
}

HistoryWindow& App::historyWindow() {
    return m_parts->historyUi;
}

// "Keep a history": the check mark is the setting. Turned off, the texts are forgotten at once;
// a file of them left on this machine goes only when the user says so.
void App::mnuKeepHistory_Click() {
    Parts& p = *m_parts;
    MenuItem& item = *m_forms.sv().mnuKeepHistory;
    const bool on = !item.checked();
    const bool hadFile = !on && p.history.keeping() == History::Keeping::File;
    if (!p.keeping.setKept(on))
        tell(u"The choice could not be written to the settings; it holds for this run only.");
    item.setChecked(p.keeping.kept());
    if (on || !hadFile) return;
    const Choice answer = m_ports.dialogs.ask(
        u"Snipvault keeps no history from now on. Delete the texts it kept on this machine?",
        Choices::YesNo, u"Snipvault");
    if (answer == Choice::Yes && !p.history.deleteKept())
        m_ports.dialogs.tell(u"The history could not be deleted. Delete this file by hand:\n" +
                                 utf8ToUtf16(p.history.filePath()),
                             Severity::Warning, u"Snipvault");
}

bool App::start() {
    m_forms.loadSv();
    if (!Form_Load()) return false;
    m_forms.sv().Show();
    // Before any save can write back what was found, once the icon can carry the balloon.
    tellAboutStore();
    return true;
}

void App::tellAboutStore() {
    const Storage& storage = m_parts->storage;
    std::u16string text;
    auto add = [&text](const std::u16string& paragraph) {
        if (!text.empty()) text += u"\n\n";
        text += paragraph;
    };
    if (m_parts->location.refusedStartStore())
        add(u"The svlt.ini in the folder Snipvault was started in is not a file of yours, or is a "
            u"link to one that is not, so it is neither used nor changed. Your texts are kept in "
            u"the usual folder.");
    if (storage.storeTooLarge())
        add(u"Your svlt.ini is far larger than any store of texts, so it was not read and is left "
            u"as it is; Snipvault starts without texts and saves none until that file is moved "
            u"away.");
    if (storage.settingsTooLarge())
        add(u"Your settings file is far larger than any settings Snipvault keeps, so it was not "
            u"read and is left as it is; Snipvault starts with its usual settings and saves none "
            u"until that file is moved away.");
    const StorageLocation& location = m_parts->location;
    if (m_startFolderNamed && !location.inStartFolder() &&
        !m_ports.files.sameFile(kStoreName, location.storePath()))
        add(u"There is no svlt.ini in the folder Snipvault was started for, not even after a few "
            u"seconds' wait, so your texts are kept in the usual store, " +
            SaveReport::named(location.storePath()) + u", until Snipvault is started again.");
    if (storage.storeUnreadable())
        add(u"Your svlt.ini is there but cannot be read (its permissions, or a fault of the disk), "
            u"so Snipvault started without its texts and saves nothing over it. Give yourself "
            u"permission to read and write it, or move it away; then Save takes your texts in.");
    if (!m_parts->location.keptAside().empty())
        add(u"Snipvault now uses the svlt.ini in the folder it was started in. The store it used "
            u"before held texts that this one does not, so it was kept as " +
            SaveReport::named(m_parts->location.keptAside()) + u" instead of being deleted.");
    const std::vector<std::string> copies = m_parts->location.conflictCopies();
    if (!copies.empty()) {
        std::u16string names;
        for (const std::string& copy : copies)
            names += (names.empty() ? u"" : u", ") + SaveReport::named(copy);
        add(u"Beside your svlt.ini are copies of it that a sync tool or another copy of Snipvault "
            u"kept when two machines changed it at once: " +
            names +
            u". Their texts are not in your window; open them in a text editor to take "
            u"back what you need, then delete them.");
    }
    if (storage.loadedUnreadable())
        add(u"Your stored texts held characters that could not be read; they show as \uFFFD. The "
            u"next save stores the texts as they show now.");
    if (!m_historyNews.empty()) add(std::exchange(m_historyNews, {}));
    if (!text.empty()) tell(text);
}

void App::tell(const std::u16string& text) {
    if (m_ports.tray.available())
        m_ports.tray.showMessage(u"Snipvault", text);
    else
        m_ports.dialogs.tell(text, Severity::Warning, u"Snipvault");
}

bool App::Form_Load() {
    Parts& p = *m_parts;
    SvForm& sv = m_forms.sv();
    sv.Hide();
    if (m_ports.instance.anotherRunning()) return false;
    m_forms.TextEdit(); // created hidden, with sv's icon
    p.location.chooseLocation();
    sv.mnuSameDir->setChecked(p.location.inStartFolder());
    p.loadData();
    m_historyNews = p.keeping.start();
    m_forms.sv().mnuKeepHistory->setChecked(p.keeping.kept());
    p.watchStore();
    p.login.refresh();
    p.paste.showAvailability();
    p.wndProc.install();
    p.watcher.restWhenIdle(sv.Timer1);
    if (!sv.noHotkeys->checked()) p.assignment.registerAll(HotkeyAssignment::Order::SavedFirst);
    for (int n = 0; n < SvForm::kSaved; ++n) {
        sv.TextBut[n]->setToolTip(sv.Text[n]->text());
        sv.TextBut[n]->setPicture(sv.Picbut->picture());
    }
    sv.Recent[0]->setText(sv.Current->text());
    for (int n = 0; n < SvForm::kRecent; ++n) {
        sv.RecentBut[n]->setToolTip(p.assignment.recentToolTip(n));
        sv.RecentBut[n]->setPicture(sv.Picbut->picture());
    }
    return true;
}

// Without an icon in a notification area a hidden window could never come back: it stays
// minimized, and where there is no notification area at all the user hears once how to reach it.
bool App::canHide() {
    return m_ports.tray.available() && m_parts->trayIcon.inTray();
}

void App::hideSv() {
    SvForm& sv = m_forms.sv();
    if (canHide()) {
        sv.Hide();
        return;
    }
    sv.setWindowState(WindowState::Minimized);
    if (m_toldNoTray || m_ports.tray.available()) return;
    m_toldNoTray = true;
    m_ports.dialogs.tell(u"This desktop has no notification area, so Snipvault stays minimized "
                         u"instead of hiding there.\n\n" +
                             m_ports.instance.wayBack(),
                         Severity::Information, u"Snipvault");
}

// A hidden window whose tray host ends could not come back: it is shown minimized, as where
// there is no notification area, and the icon returns with a host.
void App::trayHostChanged(bool there) {
    Parts& p = *m_parts;
    if (there) {
        p.trayIcon.shellRestarted();
        p.watcher.wake(); // a refused add is tried again at the next ticks
        return;
    }
    p.trayIcon.hostGone();
    SvForm& sv = m_forms.sv();
    if (m_closing || !m_forms.svLoaded() || sv.visible()) return;
    sv.setWindowState(WindowState::Minimized);
    sv.Show();
    if (m_toldTrayGone) return;
    m_toldTrayGone = true;
    m_ports.dialogs.tell(u"The notification area has gone away, so Snipvault's window is back, "
                         u"minimized; its icon returns with the notification area.\n\n" +
                             m_ports.instance.wayBack(),
                         Severity::Information, u"Snipvault");
}

// "Keep ini in same folder": the check mark is the choice; the old folder's files go once the
// texts reached the new one. A failed save leaves them, and the login entry that opens them.
void App::mnuSameDir_Click() {
    Parts& p = *m_parts;
    MenuItem& item = *m_forms.sv().mnuSameDir;
    const std::string from = p.location.storeDir();
    const bool toStartFolder = !item.checked();
    item.setChecked(toStartFolder);
    const bool moved = p.location.moveStore(toStartFolder, [&p] { return p.saveTexts(); });
    p.watchStore();
    p.keeping.storeMoved();
    if (moved) p.login.storeMoved(from);
}

void App::Form_Resize() {
    SvForm& sv = m_forms.sv();
    if (sv.windowState() == WindowState::Minimized && canHide()) sv.Hide();
}

void App::Form_Unload(bool& cancel) {
    if (!m_closing) {
        hideSv();
        cancel = true;
        return;
    }
    Parts& p = *m_parts;
    // A failed save is tried once more and the quit goes on without the steps after it.
    SaveResult result = p.saveData();
    if (!result) result = p.saveData();
    using Asked = SaveReport::Asked;
    p.tell(result, m_quietEnd ? Asked::AtEndQuietly : Asked::AtEnd);
    m_endFailure = SaveReport::failureText(result);
    m_endTextsSaved = result.texts;
    if (!result.texts) return;
    p.assignment.unregisterAll(HotkeyAssignment::Order::SavedFirst);
    p.wndProc.remove();
    p.trayIcon.remove();
}

void App::unloadSv() {
    bool cancel = false;
    Form_Unload(cancel);
    if (!cancel) m_forms.unloadSv();
}

bool App::quit(Ending how) {
    if (m_closing) return m_endFailure.empty();
    m_closing = true;
    m_quietEnd = how == Ending::Quiet;
    m_parts->editor.answerPromptAtEnd();
    m_parts->historyUi.unload();
    unloadSv();
    if (m_forms.textEditLoaded()) {
        bool cancel = false;
        m_forms.TextEdit().Unload(cancel);
        m_forms.unloadTextEdit();
    }
    return m_endFailure.empty();
}

bool App::saveBeforeExit() {
    if (m_closing) return true;
    m_closing = true;
    m_forms.leaveWindows();
    m_parts->historyUi.leaveWindows();
    m_parts->editor.answerPromptAtEnd();
    Parts& p = *m_parts;
    SaveResult result = p.saveData();
    if (!result) result = p.saveData();
    m_endFailure = SaveReport::failureText(result);
    m_endTextsSaved = result.texts;
    return m_endFailure.empty();
}

bool App::ended() const {
    return m_closing && !m_forms.svLoaded();
}

std::string App::request(const std::string& line) {
    Parts& p = *m_parts;
    if (ended()) return answerLine(Answer::Ending, line);
    if (line == "show") {
        p.trayUi.showWindow();
        return answerLine(Answer::Ok, line);
    }
    if (line == "history") {
        openHistory();
        return answerLine(Answer::Ok, line);
    }
    if (line == "quit") {
        if (quit(Ending::Quiet)) return answerLine(Answer::Ok, line);
        return answerLine(m_endTextsSaved ? Answer::SettingsNotSaved : Answer::TextsNotSaved, line);
    }
    if (line.rfind("hotkey ", 0) == 0 && line.size() <= 10) {
        const std::string key = line.substr(7);
        const int id = p.assignment.idForKey(std::u16string(key.begin(), key.end()));
        if (id < 0) return answerLine(Answer::NotAssigned, line);
        if (id == kHistoryId) {
            openHistory();
            return answerLine(Answer::Ok, line);
        }
        if (!p.wndProc.copy(id)) return answerLine(Answer::ClipboardHeld, line);
        return answerLine(Answer::Ok, line);
    }
    return answerLine(Answer::UnknownRequest, line);
}

} // namespace snipvault
