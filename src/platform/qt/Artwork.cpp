/*
 * Supplies an icon for each picture, built at the first request and then kept in m_icons. The
 * application icon is read from PNG resources, while the other pictures are painted by draw() once
 * per size. draw() scales the painter, so the helpers above it use the same 16-unit coordinates at
 * every size, and they paint back to front, later shapes covering earlier ones.
 */
#include "platform/qt/Artwork.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace snipvault::qt {
namespace {

// Every picture is drawn on a 16 x 16 grid and scaled for larger sizes.
void drawBoard(QPainter& p) {
    p.setPen(QPen(QColor(0x5c, 0x3a, 0x1a), 1));
    p.setBrush(QColor(0xa8, 0x6c, 0x32));
    p.drawRoundedRect(QRectF(2.5, 1.5, 11, 14), 1.5, 1.5);
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 0.8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 3.5, 8, 10.5));
    // Painted after the board because it overlaps the board's top edge.
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(QColor(0xc8, 0xcc, 0xd0));
    p.drawRoundedRect(QRectF(5.5, 0.5, 5, 3), 1, 1);
    p.setPen(QPen(QColor(0x30, 0x60, 0xa0), 1));
    for (double y : {6.5, 8.5, 10.5})
        p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
    p.drawLine(QPointF(5.5, 12.5), QPointF(8.5, 12.5));
}

// Goes over the lower right corner of a finished board; the white outline sets it apart from what
// lies beneath.
void drawBadge(QPainter& p) {
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(QColor(0xe0, 0x30, 0x20));
    p.drawEllipse(QRectF(8.5, 8.5, 7, 7));
    p.setPen(QPen(Qt::white, 1.4));
    p.drawLine(QPointF(12, 10), QPointF(12, 12.6));
    p.drawPoint(QPointF(12, 14.1));
}

void drawPage(QPainter& p, QRectF r, QColor edge) {
    p.setPen(QPen(edge, 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(0x30, 0x60, 0xa0), 1));
    // Rules are 2 units apart and stop short of the lower edge: a page from 1.5 to 11.5 gets them
    // at 4, 6, 8 and 10.
    for (double y = r.top() + 2.5; y < r.bottom() - 1; y += 2)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

void drawCopy(QPainter& p) {
    drawPage(p, QRectF(1.5, 1.5, 8, 10), QColor(0x80, 0x80, 0x80));
    drawPage(p, QRectF(6.5, 4.5, 8, 10), QColor(0x20, 0x40, 0x80));
}

} // namespace

const QIcon& Artwork::icon(Picture p) {
    auto it = m_icons.find(p);
    if (it != m_icons.end()) return it->second;
    QIcon icon;
    if (p == Picture::AppIcon) {
        // One application icon on both systems: the frames the Windows program carries. Read
        // as the PNGs they are: a reader left to find the format loads image plugins to ask.
        for (int size : {16, 24, 32, 48, 256}) {
            QImageReader reader(QStringLiteral(":/icons/app-%1.png").arg(size), "png");
            reader.setAutoDetectImageFormat(false);
            const QImage image = reader.read();
            // A frame that cannot be read is left out, and the icon keeps the others.
            if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
        }
    } else if (p != Picture::None) {
        for (int size : {16, 24, 32, 48})
            icon.addPixmap(draw(p, size));
    }
    return m_icons[p] = icon;
}

QPixmap Artwork::draw(Picture picture, int size) {
    QPixmap pm(size, size);
    // A new pixmap has undefined content, so it is cleared before anything is painted.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Dividing by 16.0 keeps the fraction: size 24 scales by 1.5, where whole numbers would give
    // 1.
    p.scale(size / 16.0, size / 16.0);
    switch (picture) {
    case Picture::Copy:
        drawCopy(p);
        break;
    case Picture::Alert:
        drawBoard(p);
        drawBadge(p);
        break;
    case Picture::Normal:
    case Picture::AppIcon:
        drawBoard(p);
        break;
    case Picture::None:
        break;
    }
    return pm;
}

} // namespace snipvault::qt
