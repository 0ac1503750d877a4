#pragma once

#include <QColor>

class QPalette;
class QWidget;

namespace snipvault::qt {

// How far apart two colours are to the eye, 1 to 21, as WCAG measures it.
double contrast(const QColor& a, const QColor& b);

// The colour of the ring a box draws round itself while it has the focus: the palette's
// highlight, made darker (or lighter, on a dark palette) until it stands out at least 3:1 from
// both the box's inside and the window around it, so the focus shows whatever the caret does.
QColor focusRingColor(const QPalette& palette);

// Draws the ring along the inside of the widget's edge, over its frame.
void drawFocusRing(QWidget& widget);

} // namespace snipvault::qt
