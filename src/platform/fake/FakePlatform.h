#pragma once

#include "app/Ports.h"
#include "platform/FormView.h"
#include "ui/Form.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace snipvault::fake {

// In-memory clipboard. `busy` makes the next operations fail as if another program held the
// clipboard open: each failing call takes one from the count.
class FakeClipboard : public Clipboard {
  public:
    std::optional<bool> holds(ClipboardKind kind) override;
    std::optional<std::u16string> text() override;
    bool setText(const std::u16string& text) override;
    bool clear() override;
    bool textIsPrivate() override { return isPrivate; }
    // Tells of every change another program makes, unless `silent` (a clipboard that cannot).
    bool watchChanges(std::function<void()> changed) override {
        if (silent) return false;
        onChange = std::move(changed);
        return true;
    }

    // Another program puts a text or other kinds of data on the clipboard.
    void copyText(const std::u16string& text);
    void copyFormats(std::set<ClipboardKind> formats);

    std::set<ClipboardKind> formats;
    std::u16string content; // the text, while formats holds Text
    bool isPrivate = false;
    int busy = 0; // the next `busy` calls fail
    bool silent = false;
    std::function<void()> onChange;
    std::set<int> failCalls; // call numbers (1-based, counting every call) that fail
    int calls = 0;
    std::vector<std::string>
        log; // "holds text" (or another kind), "text", "clear", "setText <utf8>"

    // Tells the watcher, as the system does after every change.
    void changed();

  private:
    bool fails();
};

// The ANSI code page is Latin-1: one byte a character, "?" for anything above 255. The legacy
// code page is Windows-1252, its five unassigned bytes invalid. Stores are written as Windows
// writes them unless `writing` says otherwise.
class FakeCodePage : public CodePage {
  public:
    std::string toAnsi(const std::u16string& text) const override;
    std::u16string fromAnsi(const std::string& bytes) const override;
    std::optional<std::string> toLegacyExact(const std::u16string& text) const override;
    std::u16string fromLegacy(std::string_view bytes, bool& invalid) const override;
    StoreWriting storeWriting() const override { return writing; }

    StoreWriting writing = StoreWriting::LegacyWhenExact;
};

class FakeSettings : public SettingsBackend {
  public:
    std::optional<RegValue> queryValue(const std::string& subKey, const std::string& name) override;
    bool setValue(const std::string& subKey, const std::string& name, std::uint32_t type,
                  const std::string& data) override;

    // key -> name -> value
    std::map<std::string, std::map<std::string, RegValue>> keys;
    bool readOnly = false;
    std::vector<std::string> writes; // value names in write order
    // A settings file far too large to be read: values read as absent, writes are refused.
    bool huge = false;
    bool tooLarge() override { return huge; }
};

// Files in memory. Folders are the paths in `folders`; "" is the current directory.
class FakeFiles : public Files {
  public:
    std::optional<std::string> readOrCreate(const std::string& path) override;
    std::optional<std::string> read(const std::string& path) override;
    std::optional<FileStamp> stamp(const std::string& path) override;
    bool replace(const std::string& path, const std::string& bytes) override;
    bool exists(const std::string& pattern) override;
    bool isOwnFile(const std::string& path) override;
    std::optional<std::uint64_t> fileSize(const std::string& path) override;
    void remove(const std::string& path) override;
    bool rename(const std::string& from, const std::string& to) override;
    std::vector<std::string> matching(const std::string& folder,
                                      const std::string& pattern) override;
    bool sameFile(const std::string& a, const std::string& b) override;
    std::string defaultStoreFolder() override { return windowsDir; }
    char separator() const override { return '\\'; }

    // Full names as the program passes them ("svlt.ini", "C:\\WINDOWS\\svlt.ini").
    std::map<std::string, std::string> files;
    std::set<std::string> hidden;
    // Files of another user, or links to them; the program may read but not replace or remove.
    std::set<std::string> foreign;
    // Sizes on disk where they differ from the content held (a sparse file of a terabyte).
    std::map<std::string, std::uint64_t> sizes;
    std::set<std::string> readOnlyFolders; // folder prefixes ("" for the current directory)
    // Files that are there but cannot be read (no permission, an I/O error).
    std::set<std::string> unreadable;
    // Touches: a file's stamp changes by its count here, its bytes stay.
    std::map<std::string, int> touches;
    // Files on a file system whose coarse times give a rewrite of the same size the same stamp.
    std::set<std::string> coarseTimes;
    std::string windowsDir = "C:\\WINDOWS";
    // When set, the current directory is this folder (so "x" and windowsDir + "\\x" are one file).
    std::string currentDir = "C:\\HOME";
    std::vector<std::string> log; // "replace <path>", "remove <path>", "read <path>"

    std::string full(const std::string& path) const;

  private:
    bool writable(const std::string& fullPath) const;
};

// A watch that tells only when a test says the file changed.
class FakeFileWatch : public FileWatch {
  public:
    bool watch(const std::string& path, std::function<void()> changed) override {
        watched = path;
        onChange = std::move(changed);
        return !refuse;
    }
    // The system tells of a change of the watched file.
    void changed() {
        if (onChange) onChange();
    }

    std::string watched;
    std::function<void()> onChange;
    bool refuse = false;
};

class FakeHotkeys : public Hotkeys {
  public:
    void listen(Pressed pressed) override;
    void stopListening() override;
    bool bind(int id, HotkeyKey key) override;
    bool unbind(int id) override;

    // Ctrl+Shift+key of that id pressed, as the system reports it: heard only while listened to.
    void pressHotkey(int id);

    std::map<int, std::string> registered; // id -> key name, "A" or "F1"
    std::set<std::string> heldElsewhere;   // key names another program holds
    Pressed pressed;
    std::vector<std::string> log; // "register 0 A", "unregister 20", "listen", "stop listening"
};

class FakeTray : public Tray {
  public:
    bool show(int id, Picture picture, const std::u16string& tip) override;
    void change(int id, Picture picture, const std::u16string& tip) override;
    void remove(int id) override;
    bool available() override { return hasTray; }
    void showMessage(const std::u16string& title, const std::u16string& text) override;
    void onClick(std::function<void(TrayClick)> clicked) override {
        m_clicked = std::move(clicked);
    }
    void watchHost(std::function<void(bool there)> changed) override {
        hostChanged = std::move(changed);
    }

    // The icon as the notification area shows it.
    struct Icon {
        int id = 0;
        Picture icon = Picture::None;
        std::u16string tip;
    };
    bool shown = false;
    Icon current;
    bool hasTray = true; // without one, every add is refused
    int refuseAdds = 0;  // the next adds fail, as while the shell is still starting
    // The user clicks the icon, as the front end reports it.
    void click(TrayClick c) {
        if (m_clicked) m_clicked(c);
    }
    // The shell restarted: the icon is gone; the new notification area says it is there when
    // trayCreated() is called.
    void restartShell() { shown = false; }
    void trayCreated() {
        if (hostChanged) hostChanged(true);
    }
    // The host ends, taking the icon and the notification area with it, or one comes back.
    void endHost() {
        shown = false;
        hasTray = false;
        if (hostChanged) hostChanged(false);
    }
    void startHost() {
        hasTray = true;
        if (hostChanged) hostChanged(true);
    }
    std::function<void(bool)> hostChanged;
    // Runs inside the next delete, as messages the shell sends meanwhile would.
    std::function<void()> whileDeleting;
    std::vector<std::string> log; // "add", "modify <picture>", "delete", refused calls too
    std::vector<std::u16string> messages;

  private:
    std::function<void(TrayClick)> m_clicked;
};

// The desktop's focus and the keys sent to it. `way` "" is a desktop that takes no keys.
class FakeKeystrokes : public Keystrokes {
  public:
    std::string way() const override { return wayName; }
    std::u16string whyNot() const override { return why; }
    std::optional<FocusedWindow> focused() override { return focus; }
    Sent send(PasteKeys keys, const FocusedWindow& to) override {
        sent.push_back({keys, to.id});
        return answer;
    }

    std::string wayName = "fake";
    std::u16string why;
    std::optional<FocusedWindow> focus = FocusedWindow{7, false, "gedit"};
    Sent answer = Sent::Yes;
    struct Send {
        PasteKeys keys;
        std::uint64_t window;
        bool operator==(const Send&) const = default;
    };
    std::vector<Send> sent;
};

// One view per attached form; records what the program asked of the window.
class FakeView : public FormView {
  public:
    FakeView() = default;
    void propertyChanged(Control&, Prop) override {}
    void popupMenu(MenuItem& menu) override;
    void setForeground() override { log.push_back("foreground"); }
    void setFocus() override { log.push_back("focus"); }
    void focusControl(Control& c) override;
    void showHint(Control& c, const std::u16string& title, const std::u16string& text) override {
        hints.push_back({&c, title + u": " + text});
    }
    void announce(const std::u16string& text) override { announced.push_back(text); }
    struct Hint {
        Control* control;
        std::u16string words; // "title: text"
    };
    std::vector<Hint> hints;
    std::vector<std::u16string> announced;
    // The control the program last gave the focus; nullptr before it gave any.
    Control* focused = nullptr;

    // What the popup showed: the captions of the visible items.
    std::vector<std::vector<std::u16string>> popups;
    std::vector<std::string> log;

  private:
};

// Windows, screen, boxes, the addresses opened and the instance check.
class FakeDesktop : public WindowSystem,
                    public Screen,
                    public Dialogs,
                    public Launcher,
                    public Instance,
                    public LoginStart {
  public:
    bool anotherRunning() override { return otherInstance; }
    std::u16string wayBack() const override { return u"Start it again."; }
    bool enabled() override { return loginEntry.has_value(); }
    bool startsIn(const std::string& folder) override { return loginEntry == folder; }
    std::u16string refusal(const std::string& folder) override {
        return folder == loginRefused ? u"refused" : u"";
    }
    bool write(const std::string& folder) override {
        if (loginFails || folder == loginRefused) return false;
        loginEntry = loginMisread ? "misread" : folder;
        return true;
    }
    bool remove() override {
        if (loginFails || loginRemoveFails) return false;
        loginEntry.reset();
        return true;
    }
    double screenWidth() override { return width; }
    double screenHeight() override { return height; }
    double twipsPerPixelX() override { return twipsPerPixel; }
    void attach(Form& form) override;
    void detach(Form& form) override;
    void quit() override { quitCalled = true; }
    void tell(const std::u16string& text, Severity severity, const std::u16string& title) override;
    Choice ask(const std::u16string& question, Choices choices,
               const std::u16string& title) override;
    bool openAddress(const std::u16string& address) override;

    FakeView* view(const Form& form);

    bool otherInstance = false;
    // The folder the login entry names, when there is one.
    std::optional<std::string> loginEntry;
    bool loginFails = false, loginMisread = false;
    std::string loginRefused = "refused folder";
    bool loginRemoveFails = false; // the entry can be written but not removed
    double width = 1920 * 15, height = 1080 * 15, twipsPerPixel = 15;
    bool quitCalled = false;
    struct Box {
        std::u16string text;
        std::u16string title;
        std::optional<Severity> severity; // a message
        std::optional<Choices> choices;   // a question
    };
    std::vector<Box> boxes;
    std::deque<Choice> answers; // scripted answers to questions; Cancel when empty
    // Runs while a box is open, as events that the box's own message loop handles would.
    std::function<void()> whileBoxOpen;
    std::vector<std::u16string> opened; // the addresses opened
    bool launchFails = false;
    std::vector<std::string> log; // "attach sv", "detach TextEdit", ...

  private:
    std::map<const Form*, std::unique_ptr<FakeView>> m_views;
};

// A clock that stands still until a test sets it.
class FakeClock : public Clock {
  public:
    std::int64_t now() override { return time; }
    std::int64_t time = 1700000000;
};

// The history's file, in memory. `opens` is what open() answers; `failWrites` makes every write
// fail from then on, writing nothing.
class FakeHistoryStore : public HistoryStore {
  public:
    Opened open() override;
    std::string setAsideAs() const override { return opens == Opened::SetAside ? damagedAs : ""; }
    std::string path() const override { return "history.sqlite3"; }
    std::vector<KeptText> load() override;
    bool put(const KeptText& text, const std::vector<std::u16string>& dropped) override;
    bool remove(const std::vector<std::u16string>& texts) override;
    bool clear() override;
    void close() override { isOpen = false; }
    bool deleteFile() override;

    Opened opens = Opened::Ready;
    std::string damagedAs = "history-damaged-1.sqlite3";
    bool failWrites = false;
    bool isOpen = false;
    bool exists = false;
    std::vector<KeptText> kept; // newest first

  private:
    bool writable() const { return isOpen && !failWrites; }
};

// The whole fake platform, with its ports ready to hand to the program.
struct FakePlatform {
    FakeClipboard clipboard;
    FakeSettings settings;
    FakeCodePage codePage;
    FakeFiles files;
    FakeFileWatch fileWatch;
    FakeHotkeys hotkeys;
    FakeTray tray;
    FakeDesktop desktop;
    FakeKeystrokes keystrokes;
    FakeClock clock;
    FakeHistoryStore history;

    Ports ports() {
        return {clipboard, settings, codePage, files,   fileWatch, hotkeys,    tray,  desktop,
                desktop,   desktop,  desktop,  desktop, desktop,   keystrokes, clock, &history};
    }
};

std::string utf8(const std::u16string& s);
std::u16string u16(const std::string& utf8);

} // namespace snipvault::fake
