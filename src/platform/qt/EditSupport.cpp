#include "platform/qt/EditSupport.h"

#include <QAction>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace snipvault::qt {

// The characters' own advances, from the font's cache, measure the first line without shaping
// it; a quarter of the width more and a few characters past it leave room for kerning and for
// fallback fonts whose letters are narrower. Marks and the halves of a surrogate pair count as
// nothing, so a text of many of them is taken further. At most as much as the width could show
// of the narrowest letters twice over.
std::size_t previewLength(const QWidget& box, const std::u16string& text) {
    constexpr std::size_t kPastTheLine = 4;
    const QFontMetrics metrics = box.fontMetrics();
    const int narrowest = std::max(1, metrics.horizontalAdvance(QLatin1Char('i')));
    const auto most =
        static_cast<std::size_t>(std::clamp(2 * box.width() / narrowest + 2, 64, 4096));
    const int room = box.width() + box.width() / 4;
    std::size_t n = 0;
    for (int used = 0; n < text.size() && n < most && used <= room; ++n) {
        const QChar c(text[n]);
        if (!c.isSurrogate()) used += metrics.horizontalAdvance(c);
    }
    return std::min(most, n + kPastTheLine);
}

std::u16string preview(const std::u16string& text, std::size_t n) {
    if (text.size() <= n) return text;
    if (text[n - 1] >= 0xD800 && text[n - 1] < 0xDC00) --n;
    return text.substr(0, n);
}

EditKey editKey(const QKeyEvent& e) {
    if (e.matches(QKeySequence::Copy)) return EditKey::Copy;
    if (e.matches(QKeySequence::Cut)) return EditKey::Cut;
    if (e.matches(QKeySequence::Paste)) return EditKey::Paste;
    return EditKey::None;
}

void execEditMenu(QWidget* parent, const QPoint& globalPos, const EditActions& a) {
    QMenu menu(parent);
    auto add = [&](const QString& text, const std::function<void()>& f, bool enabled,
                   QKeySequence::StandardKey key) {
        QAction* action = menu.addAction(text);
        action->setShortcut(QKeySequence(key));
        action->setEnabled(enabled);
        QObject::connect(action, &QAction::triggered, [f] { f(); });
    };
    add(QObject::tr("&Undo"), a.undo, a.canUndo, QKeySequence::Undo);
    add(QObject::tr("&Redo"), a.redo, a.canRedo, QKeySequence::Redo);
    menu.addSeparator();
    add(QObject::tr("Cu&t"), a.cut, a.hasSelection, QKeySequence::Cut);
    add(QObject::tr("&Copy"), a.copy, a.hasSelection, QKeySequence::Copy);
    add(QObject::tr("&Paste"), a.paste, true, QKeySequence::Paste);
    add(QObject::tr("Delete"), a.erase, a.hasSelection, QKeySequence::Delete);
    menu.addSeparator();
    add(QObject::tr("Select All"), a.selectAll, true, QKeySequence::SelectAll);
    menu.exec(globalPos);
}

bool isNavigationKey(const QKeyEvent& e) {
    switch (e.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

} // namespace snipvault::qt
