#include "entries/TrayIcon.h"

#include "platform/Tray.h"
#include "ui/SvForm.h"

namespace snipvault {

namespace {
constexpr char16_t kTip[] = u"Snipvault";
// Balloons that wait for the icon; a shell that never comes would otherwise collect them all.
constexpr std::size_t kMostWaiting = 4;
} // namespace

TrayIcon::TrayIcon(Tray& tray, SvForm& sv, std::function<bool()> closing)
    : m_tray(tray), m_sv(sv), m_closing(std::move(closing)) {}

void TrayIcon::fill() {
    SvForm& sv = m_sv;
    m_data.cbSize = trayRecordSize(sizeof(void*));
    m_data.hWnd = sv.view() ? sv.view()->hWnd() : 0;
    m_data.uID = 1;
    m_data.uFlags = kNifMessage | kNifIcon | kNifTip;
    m_data.uCallbackMessage = kWmTrayNotify;
    m_data.icon = sv.icon1->picture();
    // The tip, one NUL, then blanks to the end of the field.
    m_data.szTip.fill(u' ');
    std::u16string tip = std::u16string(kTip) + u'\0';
    for (std::size_t i = 0; i < tip.size() && i < m_data.szTip.size(); ++i)
        m_data.szTip[i] = tip[i];
}

void TrayIcon::Form_Activate() {
    if (m_closing && m_closing()) return;
    fill();
    add();
}

// A refused add means "already there" once the icon was taken; before that it is a failure.
void TrayIcon::add() {
    if (m_closing && m_closing()) return;
    if (!m_tray.Shell_NotifyIcon(kNimAdd, m_data)) return;
    m_added = true;
    std::vector<std::u16string> waiting;
    waiting.swap(m_waiting);
    for (const std::u16string& text : waiting)
        m_tray.showMessage(u"Snipvault", text);
}

void TrayIcon::retryAdd() {
    if (m_added || m_data.cbSize == 0 || m_retries >= kAddRetries) return;
    ++m_retries;
    add();
}

void TrayIcon::shellRestarted() {
    m_added = false;
    m_retries = 0;
    if (m_data.cbSize != 0) add();
}

void TrayIcon::switchTo(const Image& image) {
    m_data.icon = image.picture();
    m_tray.Shell_NotifyIcon(kNimModify, m_data);
}

void TrayIcon::remove() {
    m_tray.Shell_NotifyIcon(kNimDelete, m_data);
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
