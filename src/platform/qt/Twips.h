#pragma once

#include "ui/Control.h"

#include <QRect>

#include <cmath>

namespace snipvault::qt {

// The conversion between the program's twips and Qt's device-independent pixels.
struct Twips {
    double perPixel = 15;

    int px(double twips) const { return static_cast<int>(std::lround(twips / perPixel)); }
    double tw(int pixels) const { return pixels * perPixel; }
    QRect rect(const Rect& r) const {
        // Edges are rounded, not sizes, so neighbours that touch in twips touch on screen.
        int l = px(r.left), t = px(r.top);
        return QRect(l, t, px(r.left + r.width) - l, px(r.top + r.height) - t);
    }
};

} // namespace snipvault::qt
