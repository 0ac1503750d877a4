#pragma once

#include "ui/Control.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace snipvault {

class Label : public Control {
  public:
    Label(Form* owner, std::string name, Rect rect, std::u16string caption)
        : Control(owner, Kind::Label, std::move(name), -1, rect), m_caption(std::move(caption)) {}
    const std::u16string& caption() const { return m_caption; }
    void setCaption(const std::u16string& caption) {
        if (m_caption == caption) return;
        m_caption = caption;
        notify(Prop::Caption);
    }

  private:
    std::u16string m_caption;
};

// A straight line from (left, top) to (left + width, top + height).
class Line : public Control {
  public:
    Line(Form* owner, std::string name, Rect rect)
        : Control(owner, Kind::Line, std::move(name), -1, rect) {}
};

class TextBox : public Control {
  public:
    TextBox(Form* owner, std::string name, int index, Rect rect, bool multiLine,
            bool scrollBars = false);

    const std::u16string& text() const { return m_text; }
    // Fires Change only when the text really changes.
    void setText(const std::u16string& text);
    // setText by moving: the box takes this text and hands back the one it held, so a list of
    // boxes shifts its texts without copying them.
    std::u16string exchangeText(std::u16string text);
    bool multiLine() const { return m_multiLine; }
    bool scrollBars() const { return m_scrollBars; }

    // A typed character; the handler may consume it by setting the code to 0 or change it.
    // Returns the code the view then inserts (0, or a control character other than backspace:
    // insert nothing).
    int keyPress(int keyAscii);
    // True when a handler decides about every typed character.
    bool typedOnly() const { return static_cast<bool>(KeyPress); }
    // Whether the user may change the text this way. A typed-only box takes typed characters
    // (through keyPress) and lets its selection be copied; every other edit is refused.
    bool accepts(EditAction action) const;
    // A box that scrolls both ways takes Enter as a line break; any other leaves it to the form.
    bool takesEnter() const { return m_multiLine && m_scrollBars; }

    std::function<void()> Change;
    std::function<void()> DblClick;
    std::function<void(std::int16_t& keyAscii)> KeyPress;

  private:
    std::u16string m_text;
    bool m_multiLine;
    bool m_scrollBars;
};

class CommandButton : public Control {
  public:
    CommandButton(Form* owner, std::string name, int index, Rect rect, std::u16string caption);

    const std::u16string& caption() const { return m_caption; }
    void setCaption(const std::u16string& caption);
    Picture picture() const { return m_picture; }
    void setPicture(Picture p);
    bool graphical() const { return m_graphical; }
    void setGraphical(bool on) { m_graphical = on; }
    bool isDefault() const { return m_default; }
    void setDefault(bool on) { m_default = on; }

    // A click from the user or the keyboard; ignored while disabled.
    void click();
    std::function<void()> Click;

  private:
    std::u16string m_caption;
    Picture m_picture = Picture::None;
    bool m_graphical = false;
    bool m_default = false;
};

// A list of rows of text, one of them selected (or none, -1). The program replaces the rows
// as a whole; the user moves the selection, activates a row (Enter, a double-click) and asks
// for it to go (Delete). Each row has its text and a note drawn after it (the text's age).
class ListBox : public Control {
  public:
    struct Row {
        std::u16string text;
        std::u16string note;
        bool operator==(const Row&) const = default;
    };

    ListBox(Form* owner, std::string name, Rect rect)
        : Control(owner, Kind::ListBox, std::move(name), -1, rect) {}

    const std::vector<Row>& rows() const { return m_rows; }
    int count() const { return static_cast<int>(m_rows.size()); }
    // The selection stays on its row number where there still is one, else on the last row;
    // none for no rows. Raises no event: the program made the change.
    void setRows(std::vector<Row> rows);
    int selected() const { return m_selected; }
    // Clamped to the rows; raises SelChange on a real change, whoever moved it.
    void setSelected(int row);
    // Moves the selection by `by` rows, stopping at the first and the last.
    void moveSelection(int by);

    // From the front end: the user activated the selected row (Enter, a double-click) or asked
    // for it to go (Delete). Nothing while disabled or with no row selected.
    void activate();
    void deletePressed();

    std::function<void()> SelChange;
    std::function<void()> DblClick;
    std::function<void()> DeleteKey;

  private:
    std::vector<Row> m_rows;
    int m_selected = -1;
};

// An invisible image that holds a picture (the tray icons).
class Image : public Control {
  public:
    Image(Form* owner, std::string name, Rect rect, Picture picture)
        : Control(owner, Kind::Image, std::move(name), -1, rect), m_picture(picture) {}
    Picture picture() const { return m_picture; }

  private:
    Picture m_picture;
};

class MenuItem : public Control {
  public:
    MenuItem(Form* owner, std::string name, int index, std::u16string caption);

    const std::u16string& caption() const { return m_caption; }
    void setCaption(const std::u16string& caption);
    // The key that does what the item does, shown beside the caption ("Ctrl+Shift+K"); a
    // change is told as a change of the caption.
    const std::u16string& shortcut() const { return m_shortcut; }
    void setShortcut(const std::u16string& shortcut);
    // What a menu shows for the item: the caption, then a tab and the shortcut where there is
    // one, the form both toolkits draw as a menu's shortcut column.
    std::u16string menuText() const;
    bool separator() const { return m_caption == u"-"; }
    bool checked() const { return m_checked; }
    void setChecked(bool on);
    // An option, which a screen reader tells as one that can be ticked, ticked or not.
    bool checkable() const { return m_checkable; }
    void setCheckable(bool on) { m_checkable = on; }

    const std::vector<MenuItem*>& items() const { return m_items; }
    void addItem(MenuItem* item) { m_items.push_back(item); }

    void click();
    std::function<void()> Click;

  private:
    std::u16string m_caption;
    std::u16string m_shortcut;
    bool m_checked = false;
    bool m_checkable = false;
    std::vector<MenuItem*> m_items;
};

// The timer has no view of its own: the front end calls tick() every interval while it is
// enabled. Ticks keep one phase: a timer enabled again ticks at the next multiple of the interval
// from its first start, as if it had run all along.
class Timer {
  public:
    explicit Timer(int intervalMs) : m_interval(intervalMs) {}
    int interval() const { return m_interval; }
    void tick() {
        if (Tick) Tick();
    }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool on) {
        if (m_enabled == on) return;
        m_enabled = on;
        if (EnabledChanged) EnabledChanged();
    }
    // One tick more, soon, besides the interval's (something it looks at has just changed). Asks
    // while one is pending make that one tick, so a flood of asks gives few ticks.
    void tickSoon() {
        if (m_soonPending) return;
        m_soonPending = true;
        if (SoonAsked) SoonAsked();
    }
    bool soonPending() const { return m_soonPending; }
    // For the front end: the tick asked for by tickSoon is due.
    void soonDue() {
        if (!m_soonPending) return;
        m_soonPending = false;
        tick();
    }
    // How long the front end lets asks gather before the tick they ask for, and how long at
    // least from one such tick to the next, so a program that changes the clipboard without
    // pause gets a few ticks (and saves) a second. A tick that took long (a slow disk, a busy
    // machine) spaces the next one by as many times its cost, so asked-for ticks never take
    // more than a share of the time and the window stays quick to answer.
    static constexpr int kSoonDelayMs = 50;
    static constexpr int kSoonGapMs = 250;
    static constexpr int kSoonGapPerCost = 5;
    // The wait before the asked-for tick, given the ms since the last one began and what it
    // cost.
    static int soonDelay(long long sinceLast, long long lastCost = 0) {
        const long long gap = std::max<long long>(kSoonGapMs, kSoonGapPerCost * lastCost);
        return static_cast<int>(std::max<long long>(kSoonDelayMs, gap - sinceLast));
    }
    std::function<void()> Tick;
    // For the front end: start or stop its timer.
    std::function<void()> EnabledChanged;
    // For the front end: run soonDue after kSoonDelayMs from its message loop.
    std::function<void()> SoonAsked;

  private:
    int m_interval;
    bool m_enabled = true;
    bool m_soonPending = false;
};

} // namespace snipvault
