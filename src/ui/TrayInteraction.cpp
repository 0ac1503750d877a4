/*
 * Brings the main window back from the tray, opens its File menu there and handles a few of that
 * menu's options. Clicks enter through trayClick, which leads to restore or trayPopup. Both share
 * one piece of state, the visibility of mnuOpen and mnuAbout: trayPopup shows them while the
 * window is hidden, and the ways of bringing the window back hide them again. The view may be
 * null, so it is tested before each use.
 */
#include "ui/TrayInteraction.h"

#include "platform/Screen.h"
#include "ui/Forms.h"

namespace snipvault {

namespace {
// How far from the right and bottom edges a window found off the screen is put back.
constexpr double kBackFromRight = 6030, kBackFromBottom = 5790;
} // namespace

TrayInteraction::TrayInteraction(Forms& forms, Screen& screen) : m_forms(forms), m_screen(screen) {}

void TrayInteraction::trayClick(TrayClick click) {
    switch (click) {
    case TrayClick::LeftDown:
    case TrayClick::LeftUp:
        restore();
        break;
    case TrayClick::RightUp:
        trayPopup();
        break;
    case TrayClick::LeftDouble:
        break; // the press and release around it restore
    }
}

// Opens the same File menu as the tray does, but leaves mnuOpen and mnuAbout as they are.
void TrayInteraction::Form_MouseDown(MouseButton button, int, double, double) {
    SvForm& sv = m_forms.sv();
    if (button == MouseButton::Right && sv.view()) sv.view()->popupMenu(*sv.mnuFile);
}

void TrayInteraction::hideTrayOnlyItems() {
    m_forms.sv().mnuOpen->setVisible(false);
    m_forms.sv().mnuAbout->setVisible(false);
}

// While the editor is visible the main window is left alone and only the tray items are hidden.
// Asking for the editor creates it, hidden, if it was not loaded.
void TrayInteraction::restore() {
    SvForm& sv = m_forms.sv();
    Screen& desktop = m_screen;
    if (!m_forms.TextEdit().visible()) {
        sv.setWindowState(WindowState::Normal);
        if (sv.view()) sv.view()->setForeground();
        if (sv.Topper->checked()) sv.setTopmost(true);
        sv.Show();
        // Strict comparisons, each reading the position the previous one may have set.
        if (sv.rect().left > desktop.screenWidth())
            sv.setLeft(desktop.screenWidth() - kBackFromRight);
        // With a screen height of 11520, a top of 12000 becomes 11520 - 5790 = 5730. A negative
        // left or top is moved back the same way below, even when part of the window could still
        // be seen.
        if (sv.rect().top > desktop.screenHeight())
            sv.setTop(desktop.screenHeight() - kBackFromBottom);
        if (sv.rect().left < 0) sv.setLeft(desktop.screenWidth() - kBackFromRight);
        if (sv.rect().top < 0) sv.setTop(desktop.screenHeight() - kBackFromBottom);
    }
    hideTrayOnlyItems();
}

void TrayInteraction::trayPopup() {
    SvForm& sv = m_forms.sv();
    if (!sv.view()) return;
    // Windows closes a tray menu on a click elsewhere only if its owner is the foreground window,
    // so this comes before the popup.
    sv.view()->setForeground();
    if (!sv.visible()) {
        sv.mnuOpen->setVisible(true);
        sv.mnuAbout->setVisible(true);
    }
    sv.view()->popupMenu(*sv.mnuFile);
}

void TrayInteraction::mnuOpen_Click() {
    SvForm& sv = m_forms.sv();
    hideTrayOnlyItems();
    sv.setWindowState(WindowState::Normal);
    if (sv.view()) sv.view()->setForeground();
    sv.Show();
}

// Differs from mnuOpen_Click in raising the window after it is shown rather than before. Neither
// of them corrects an off-screen position as restore does.
void TrayInteraction::showWindow() {
    SvForm& sv = m_forms.sv();
    hideTrayOnlyItems();
    sv.setWindowState(WindowState::Normal);
    sv.Show();
    if (sv.view()) sv.view()->setForeground();
}

// The check mark is the state that restore reads to make the window topmost again. Clearing it
// also reaches for the editor, which creates a hidden one if none is loaded.
void TrayInteraction::Topper_Click() {
    SvForm& sv = m_forms.sv();
    if (sv.Topper->checked()) {
        sv.Topper->setChecked(false);
        sv.setTopmost(false);
        m_forms.TextEdit().setTopmost(false);
    } else {
        sv.Topper->setChecked(true);
        sv.setTopmost(true);
    }
}

void TrayInteraction::SaveEach_Click() {
    MenuItem& item = *m_forms.sv().SaveEach;
    item.setChecked(!item.checked());
}

} // namespace snipvault
