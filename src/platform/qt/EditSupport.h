#pragma once

#include "ui/Controls.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QKeyEvent;
class QPoint;
class QWidget;

namespace snipvault::qt {

// The clipboard as our text boxes use it. Paste and copy go through the program's own
// clipboard port: Qt's clipboard would wait for our own, blocked event loop when we own it.
struct EditClipboard {
    std::function<std::optional<std::u16string>()> text;
    // False when the clipboard did not take the text (the user has been told).
    std::function<bool(const std::u16string&)> setText;
};

inline QString toQt(const std::u16string& s) {
    return QString::fromStdU16String(s);
}
inline std::u16string fromQt(const QString& s) {
    return s.toStdU16String();
}

// Which edit command a key stands for, when it is one the clipboard takes part in.
enum class EditKey { None, Copy, Cut, Paste };
EditKey editKey(const QKeyEvent& e);

// A one-line box that is not being worked in holds only the start of a long text: its first
// line's worth and a little more, so the line that shows breaks where the whole text's would.
// Laying out a whole 64 KiB text for it would cost a large share of a second at every change of
// the recent list, and each line laid out beyond the first costs at every change too.
std::size_t previewLength(const QWidget& box, const std::u16string& text);
// The first n characters of text, surrogate pairs kept whole.
std::u16string preview(const std::u16string& text, std::size_t n);

// What a text box's context menu offers. The standard menus ask Qt's clipboard whether there is
// something to paste, which waits for us when we own the clipboard; this one does not ask.
struct EditActions {
    std::function<void()> undo, redo, cut, copy, paste, erase, selectAll;
    bool canUndo = false, canRedo = false, hasSelection = false;
};
void execEditMenu(QWidget* parent, const QPoint& globalPos, const EditActions& a);

// True for keys that only move the cursor or the selection.
bool isNavigationKey(const QKeyEvent& e);

} // namespace snipvault::qt
