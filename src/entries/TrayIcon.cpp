#include "entries/TrayIcon.h"

#include "platform/Tray.h"
#include "ui/SvForm.h"

namespace snipvault {

namespace {
constexpr char16_t kTip[] = u"Snipvault";
}

TrayIcon::TrayIcon(Tray& tray, SvForm& sv) : m_tray(tray), m_sv(sv) {}

void TrayIcon::Form_Activate() {
    SvForm& sv = m_sv;
    m_data.cbSize = trayRecordSize(sizeof(void*));
    m_data.hWnd = sv.view() ? sv.view()->hWnd() : 0;
    m_data.uID = 1;
    m_data.uFlags = kNifMessage | kNifIcon | kNifTip;
    m_data.uCallbackMessage = kWmMouseMove;
    m_data.icon = sv.icon1->picture();
    // The tip, one NUL, then blanks to the end of the field.
    m_data.szTip.fill(u' ');
    std::u16string tip = std::u16string(kTip) + u'\0';
    for (std::size_t i = 0; i < tip.size() && i < m_data.szTip.size(); ++i) m_data.szTip[i] = tip[i];
    m_tray.Shell_NotifyIcon(kNimAdd, m_data);
}

void TrayIcon::switchTo(const Image& image) {
    m_data.icon = image.picture();
    m_tray.Shell_NotifyIcon(kNimModify, m_data);
}

void TrayIcon::remove() { m_tray.Shell_NotifyIcon(kNimDelete, m_data); }

} // namespace snipvault
