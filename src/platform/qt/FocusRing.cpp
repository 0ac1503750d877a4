#include "platform/qt/FocusRing.h"

#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace snipvault::qt {
namespace {

double luminance(const QColor& c) {
    auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

} // namespace

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor focusRingColor(const QPalette& palette) {
    // A little more than the least, so that a screen's own rendering does not take it under.
    constexpr double kWanted = 3.5;
    const QColor inside = palette.color(QPalette::Base);
    const QColor around = palette.color(QPalette::Window);
    const bool darkPalette = luminance(inside) < 0.5;
    QColor ring = palette.color(QPalette::Highlight);
    for (int step = 0; step < 20; ++step) {
        if (std::min(contrast(ring, inside), contrast(ring, around)) >= kWanted) break;
        ring = darkPalette ? ring.lighter(115) : ring.darker(115);
    }
    return ring;
}

void drawFocusRing(QWidget& widget) {
    constexpr int kWidth = 2;
    QPainter painter(&widget);
    painter.setPen(QPen(focusRingColor(widget.palette()), kWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(
        QRectF(widget.rect()).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0));
}

} // namespace snipvault::qt
