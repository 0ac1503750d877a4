/*
 * Draws a checkable but unticked menu item as one without a check mark, by handing the base style
 * an altered copy of its option.
 */
#include "platform/qt/MenuMarks.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace snipvault::qt {
namespace {

class MenuMarkStyle : public QProxyStyle {
  public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !item || item->checked ||
            item->checkType == QStyleOptionMenuItem::NotCheckable)
            return QProxyStyle::drawControl(element, option, painter, widget);
        // Only the copy changes, so the caller's option keeps its check type.
        QStyleOptionMenuItem plain(*item);
        plain.checkType = QStyleOptionMenuItem::NotCheckable;
        QProxyStyle::drawControl(element, &plain, painter, widget);
    }
};

} // namespace

QStyle* menuMarks() {
    static QStyle* style = [] {
        auto* s = new MenuMarkStyle;
        // The application deletes the style, so qApp must exist at the first call.
        s->setParent(qApp);
        return s;
    }();
    return style;
}

} // namespace snipvault::qt
