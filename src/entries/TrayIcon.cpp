#include "entries/TrayIcon.h"

#include "platform/Tray.h"
#include "ui/SvForm.h"

namespace snipvault {

namespace {
// Balloons that wait for the icon; a shell that never comes would otherwise collect them all.
constexpr std::size_t kMostWaiting = 4;
} // namespace

TrayIcon::TrayIcon(Tray& tray, SvForm& sv, std::function<bool()> closing)
    : m_tray(tray), m_sv(sv), m_closing(std::move(closing)) {}

void TrayIcon::fill() {
    m_data = svTrayData(m_sv.icon1->picture());
    m_filled = true;
}

void TrayIcon::Form_Activate() {
    if (m_closing && m_closing()) return;
    fill();
    add();
}

// A refused add means "already there" once the icon was taken; before that it is a failure.
void TrayIcon::add() {
    if (m_closing && m_closing()) return;
    if (!m_tray.show(m_data.id, m_data.icon, m_data.tip)) return;
    m_added = true;
    std::vector<std::u16string> waiting;
    waiting.swap(m_waiting);
    for (const std::u16string& text : waiting)
        m_tray.showMessage(u"Snipvault", text);
}

void TrayIcon::retryAdd() {
    if (m_added || !m_filled || m_retries >= kAddRetries) return;
    ++m_retries;
    add();
}

void TrayIcon::shellRestarted() {
    m_added = false;
    m_retries = 0;
    if (m_filled) add();
}

void TrayIcon::switchTo(const Image& image) {
    m_data.icon = image.picture();
    m_tray.change(m_data.id, m_data.icon, m_data.tip);
}

void TrayIcon::remove() {
    m_tray.remove(m_data.id);
    m_added = false;
}

void TrayIcon::showMessage(const std::u16string& text) {
    if (m_added) {
        m_tray.showMessage(u"Snipvault", text);
        return;
    }
    if (m_waiting.size() < kMostWaiting) m_waiting.push_back(text);
}

} // namespace snipvault
