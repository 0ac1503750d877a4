#pragma once

#include "history/History.h"
#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace snipvault {

class Control;
class Dialogs;
class HistoryForm;
class SvForm;
class WindowSystem;

// The History window's behaviour: typing filters the list, Up and Down move in it while the
// focus stays in the search box, Enter copies the selected text and closes the window, Esc
// closes it, Delete removes the text. The window is made on first use and kept, hidden, after.
class HistoryWindow {
  public:
    // What the window does outside itself, handed in by the program.
    struct Actions {
        // Puts a text on the clipboard as the copy buttons do; false when that failed.
        std::function<bool(const std::u16string&)> copy;
        // Before the window takes the focus: remember where a paste would go.
        std::function<void()> aimPaste;
        // After a copy, once the window is gone, at every tick of its paste timer: true when
        // nothing is left to do (pasted, or nowhere to).
        std::function<bool()> pasteStep;
    };
    // The time now in seconds since 1970 (UTC), and the local time's offset from UTC then.
    struct Clock {
        std::function<std::int64_t()> now;
        std::function<int(std::int64_t)> utcOffset;
    };

    HistoryWindow(WindowSystem& windows, History& history, Dialogs& dialogs, SvForm& sv,
                  Clock clock, Actions actions);
    ~HistoryWindow();
    HistoryWindow(const HistoryWindow&) = delete;
    HistoryWindow& operator=(const HistoryWindow&) = delete;

    // Shows the window with every text, the search box empty and focused; again when shown.
    void open();
    void close();
    // The window is gone with the program (the quit) or the display: nothing more is shown.
    void unload();
    void leaveWindows();

    // The history changed (a new text, one gone): an open window shows it at once, the selection
    // staying on its text.
    void historyChanged();

    // The form, made (hidden) when it was not yet.
    HistoryForm& form();
    bool loaded() const { return m_form != nullptr; }

    // The entry of the selected row; nullptr with none.
    const HistoryEntry* selectedEntry() const;

    // How long ago a text was copied, for its row: "now", "2 min", "3 h" (the same day),
    // "yesterday", "4 days" (within a week), else its date ("2026-12-28"), in local time.
    static std::u16string ageText(std::int64_t time, std::int64_t now, int utcOffset);
    // What a row shows of a text: its first line that is not blank, cut short.
    static std::u16string rowText(const std::u16string& text);

  private:
    void wire(HistoryForm& f);
    void refresh(bool tell);
    void showKeeping();
    bool keyDown(Control* focus, Key key, int shift);
    void copySelected();
    void deleteSelected();
    void clearAll();
    void pickSlot();
    void makeSaved(int slot);
    void pasteTick();
    void announce(const std::u16string& text);

    WindowSystem& m_windows;
    History& m_history;
    Dialogs& m_dialogs;
    SvForm& m_sv;
    Clock m_clock;
    Actions m_actions;
    std::unique_ptr<HistoryForm> m_form;
    // The ids of the rows, in the list's order.
    std::vector<std::int64_t> m_ids;
    int m_pasteTicks = 0;
    bool m_noWindows = false;
    bool m_opening = false;
};

} // namespace snipvault
