#include "platform/qt/Balloon.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace snipvault::qt {
namespace {

// A window a reader takes for a notification: it speaks its name, then the labels it holds.
class Notice : public QWidget {
  public:
    Notice() : QWidget(nullptr, Qt::ToolTip) {}
};

QAccessibleInterface* noticeAccessible(const QString&, QObject* object) {
    if (dynamic_cast<Balloon*>(object) || dynamic_cast<Notice*>(object))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

void installNoticeAccessible() {
    static const bool installed = (QAccessible::installFactory(noticeAccessible), true);
    (void)installed;
}

constexpr int kTextWidth = 360;

} // namespace

Balloon::Balloon() : QFrame(nullptr, Qt::ToolTip) {
    installNoticeAccessible();
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::Box);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setAutoFillBackground(true);
    m_title = new QLabel(this);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    auto* close = new QPushButton(this);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setFlat(true);
    close->setFocusPolicy(Qt::NoFocus);
    close->setAccessibleName(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    auto* top = new QHBoxLayout;
    top->addWidget(m_title, 1);
    top->addWidget(close, 0, Qt::AlignTop);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(m_text);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
}

void Balloon::showBeside(const QString& title, const QString& text, const QRect& anchor,
                         int msecs) {
    hide(); // shown again, a reader hears the new words
    m_title->setText(title);
    m_text->setText(text);
    // Wrapped at a width that reads well; a short message keeps its one line.
    m_text->setFixedWidth(std::min(kTextWidth, m_text->fontMetrics().horizontalAdvance(text) + 2));
    setAccessibleName(title);
    adjustSize();
    place(anchor);
    show();
    // Qt tells a reader of no window of the tooltip kind showing.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    m_timer.start(msecs);
}

void Balloon::hideEvent(QHideEvent* e) {
    QFrame::hideEvent(e);
    QAccessibleEvent hidden(this, QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&hidden);
}

// Below the anchor when there is room, else above it; inside the screen's free area. Without an
// anchor (an icon the host has not placed yet) in the corner where trays are.
void Balloon::place(QRect anchor) {
    const QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    if (anchor.isEmpty()) anchor = QRect(room.right(), room.top(), 1, 1);
    QPoint at(anchor.left(), anchor.bottom() + 2);
    if (at.y() + height() > room.bottom()) at.setY(anchor.top() - height() - 2);
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
    at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - height())));
    move(at);
}

void Balloon::mousePressEvent(QMouseEvent* e) {
    QFrame::mousePressEvent(e);
    hide();
}

void announce(const QString& text) {
    if (!QAccessible::isActive()) return;
    installNoticeAccessible();
    // A new object each time: a reader keeps the name of an object it has read, so one notice
    // renamed would be heard with its first words again.
    static QPointer<Notice> notice;
    if (notice) notice->deleteLater();
    notice = new Notice;
    notice->setAccessibleName(text);
    // Never shown on the screen: the reader is told it shows, and speaks it.
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace snipvault::qt
