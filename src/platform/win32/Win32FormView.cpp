#include "platform/win32/Win32FormView.h"

#include "platform/Types.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32InstanceChannel.h"
#include "platform/win32/Win32Pictures.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

namespace snipvault::win32 {

namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr UINT_PTR kSoonTimerId = 2;

// Counts a change the view makes itself, so its echoes are not taken for the user's.
class Applying {
  public:
    explicit Applying(int& counter) : m_counter(counter) { ++m_counter; }
    ~Applying() { --m_counter; }
    Applying(const Applying&) = delete;
    Applying& operator=(const Applying&) = delete;

  private:
    int& m_counter;
};

DWORD frameStyle(const Form& form) {
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    if (form.sizable()) style |= WS_THICKFRAME;
    if (form.minButton()) style |= WS_MINIMIZEBOX;
    if (form.maxButton()) style |= WS_MAXIMIZEBOX;
    return style;
}

int showCommand(WindowState state) {
    switch (state) {
    case WindowState::Minimized:
        return SW_SHOWMINIMIZED;
    case WindowState::Maximized:
        return SW_SHOWMAXIMIZED;
    case WindowState::Normal:
        break;
    }
    return SW_SHOWNORMAL;
}

// The Shift argument of mouse events: 1 Shift, 2 Ctrl, 4 Alt.
int shiftState(WPARAM wParam) {
    int shift = 0;
    if (wParam & MK_SHIFT) shift |= 1;
    if (wParam & MK_CONTROL) shift |= 2;
    if (GetKeyState(VK_MENU) < 0) shift |= 4;
    return shift;
}

int keyShift() {
    return (GetKeyState(VK_SHIFT) < 0 ? kShiftDown : 0) |
           (GetKeyState(VK_CONTROL) < 0 ? kCtrlDown : 0) |
           (GetKeyState(VK_MENU) < 0 ? kAltDown : 0);
}

MouseButton buttonsHeld(WPARAM wParam) {
    int held = 0;
    if (wParam & MK_LBUTTON) held |= static_cast<int>(MouseButton::Left);
    if (wParam & MK_RBUTTON) held |= static_cast<int>(MouseButton::Right);
    if (wParam & MK_MBUTTON) held |= static_cast<int>(MouseButton::Middle);
    return static_cast<MouseButton>(held);
}

} // namespace

Win32FormView::Win32FormView(Form& form, const Win32Ui& ui)
    : m_form(&form), m_ui(ui), m_scale(ui.systemDpi), m_className(formClassName(form.name())),
      m_menus(form.menuBar()) {
    registerClass();
    createWindow();
    form.setView(this);
}

Win32FormView::~Win32FormView() {
    destroy();
}

void Win32FormView::registerClass() const {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExW(m_ui.instance, m_className.c_str(), &wc)) return;
    wc.lpfnWndProc = &Win32FormView::windowProc;
    wc.hInstance = m_ui.instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = m_className.c_str();
    RegisterClassExW(&wc);
}

void Win32FormView::createWindow() {
    Applying applying(m_applying);
    m_menuBar = m_menus.buildBar();
    RECT frame = frameOf(m_form->rect());
    CreateWindowExW(0, m_className.c_str(), wide(m_form->caption()).c_str(), frameStyle(*m_form),
                    frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                    nullptr, m_menuBar, m_ui.instance, this);
    if (!m_hwnd) return;
    // A window that the system placed on a monitor of another scale takes that monitor's DPI.
    if (m_scale.setDpi(dpiOfWindow(m_hwnd, m_scale.dpi()))) applyGeometry();
    // The shell's message comes from a process that may run at another integrity level.
    if (m_ui.taskbarCreated)
        ChangeWindowMessageFilterEx(m_hwnd, m_ui.taskbarCreated, MSGFLT_ALLOW, nullptr);
    m_children = std::make_unique<Win32Children>(*m_form, m_hwnd, m_ui, m_scale);
    applyIcon();
    if (Timer* timer = m_form->timer()) runTimer(*timer);
}

// The model's timer ticks every interval from its first start; after a rest it comes back on the
// same phase, so the ticks that happen are the ones a timer that never rested would have had.
void Win32FormView::runTimer(Timer& timer) {
    m_timerStart = GetTickCount64();
    timer.EnabledChanged = [this, &timer] {
        if (!m_hwnd) return;
        if (!timer.enabled()) {
            KillTimer(m_hwnd, kTimerId);
            return;
        }
        const auto interval = static_cast<ULONGLONG>(timer.interval());
        const ULONGLONG late = (GetTickCount64() - m_timerStart) % interval;
        m_timerRephased = true;
        SetTimer(m_hwnd, kTimerId, static_cast<UINT>(interval - late), nullptr);
    };
    if (timer.enabled()) SetTimer(m_hwnd, kTimerId, static_cast<UINT>(timer.interval()), nullptr);
    timer.SoonAsked = [this] {
        if (m_hwnd) startSoonTimer();
    };
    if (timer.soonPending()) startSoonTimer();
}

void Win32FormView::startSoonTimer() {
    const auto since = static_cast<long long>(GetTickCount64() - m_lastSoon);
    SetTimer(m_hwnd, kSoonTimerId, static_cast<UINT>(Timer::soonDelay(since, m_lastSoonCost)),
             nullptr);
}

void Win32FormView::onTimer() {
    Timer* timer = m_form->timer();
    if (!timer) return;
    if (m_timerRephased) {
        m_timerRephased = false;
        SetTimer(m_hwnd, kTimerId, static_cast<UINT>(timer->interval()), nullptr);
    }
    timer->tick();
}

void Win32FormView::destroy() {
    if (Timer* timer = m_form ? m_form->timer() : nullptr) {
        timer->EnabledChanged = nullptr;
        timer->SoonAsked = nullptr;
    }
    if (m_form && m_form->view() == this) m_form->setView(nullptr);
    m_form = nullptr;
    if (m_hwnd) {
        HWND hwnd = m_hwnd;
        KillTimer(hwnd, kTimerId);
        KillTimer(hwnd, kSoonTimerId);
        DestroyWindow(hwnd);
    }
    m_hwnd = nullptr;
    m_children.reset();
}

LRESULT CALLBACK Win32FormView::windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* self =
            static_cast<Win32FormView*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32FormView*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        if (self) self->m_hwnd = nullptr;
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    if (!self || !self->m_form) return DefWindowProcW(hwnd, msg, wParam, lParam);
    return self->handle(msg, wParam, lParam);
}

LRESULT Win32FormView::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kMsgTrayNotify || msg == kMsgTrayHostGone ||
        (msg != 0 && msg == m_ui.taskbarCreated)) {
        if (m_ui.trayMessage) m_ui.trayMessage(m_hwnd, msg, wParam, lParam);
        return 0;
    }
    switch (msg) {
    case WM_DPICHANGED:
        onDpiChanged(wParam, *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_GETMINMAXINFO:
        onMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    case WM_WINDOWPOSCHANGING:
        return onPosChanging(wParam, *reinterpret_cast<WINDOWPOS*>(lParam));
    case kMsgKeepMinimum:
        keepMinimum();
        return 0;
    case WM_COMMAND:
        onCommand(wParam, lParam);
        return 0;
    case kMsgMenuChosen:
        if (MenuItem* item = m_menus.item(static_cast<int>(wParam))) item->click();
        return 0;
    case kMsgDblClick:
        onDblClick(reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_SIZE:
        onSizeOrMove(wParam, true);
        return 0;
    case WM_MOVE:
        onSizeOrMove(SIZE_RESTORED, false);
        return 0;
    case WM_ACTIVATE:
        onActivate(wParam);
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        onMouse(msg, wParam, lParam);
        return 0;
    case WM_TIMER:
        if (wParam == kTimerId) onTimer();
        if (wParam == kSoonTimerId) {
            KillTimer(m_hwnd, kSoonTimerId);
            m_lastSoon = GetTickCount64();
            if (Timer* timer = m_form->timer()) timer->soonDue();
            m_lastSoonCost = static_cast<long long>(GetTickCount64() - m_lastSoon);
        }
        return 0;
    case WM_CLOSE:
        // Closing is the program's decision, never the window's own.
        if (m_form->CloseRequested) m_form->CloseRequested();
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        if (wParam && m_ui.sessionEnd) m_ui.sessionEnd();
        return 0;
    case DM_GETDEFID:
        return onDefaultId();
    case WM_COPYDATA:
        return instance_channel::receive(lParam, m_ui.request);
    default:
        break;
    }
    return DefWindowProcW(m_hwnd, msg, wParam, lParam);
}

void Win32FormView::onCommand(WPARAM wParam, LPARAM lParam) {
    int id = LOWORD(wParam);
    int code = HIWORD(wParam);
    if (lParam == 0) {
        if (MenuItem* item = m_menus.item(id)) item->click();
        return;
    }
    if (id == IDOK) {
        if (CommandButton* button = m_form->defaultButton()) button->click();
        return;
    }
    Control* c = m_children->control(id);
    if (!c) return;
    if (c->kind() == Kind::CommandButton && code == BN_CLICKED)
        static_cast<CommandButton*>(c)->click();
    else if (c->kind() == Kind::TextBox && code == EN_CHANGE)
        onTextChanged(*static_cast<TextBox*>(c), reinterpret_cast<HWND>(lParam));
    else if (c->kind() == Kind::TextBox && (code == EN_SETFOCUS || code == EN_KILLFOCUS))
        m_children->focusChanged(*c, code == EN_SETFOCUS);
    else if (c->kind() == Kind::ListBox && code == LBN_SELCHANGE && !m_children->writingText())
        static_cast<ListBox*>(c)->setSelected(
            static_cast<int>(SendMessageW(reinterpret_cast<HWND>(lParam), LB_GETCURSEL, 0, 0)));
    else if (c->kind() == Kind::ListBox && code == LBN_DBLCLK)
        static_cast<ListBox*>(c)->activate();
}

void Win32FormView::onTextChanged(TextBox& box, HWND edit) {
    if (m_children->writingText() || m_children->partial(box)) return;
    int length = GetWindowTextLengthW(edit);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), length + 1)));
    box.setText(utf16(text));
}

void Win32FormView::onSizeOrMove(WPARAM kind, bool sized) {
    if (m_applying || !m_children) return;
    if (sized) {
        WindowState state = kind == SIZE_MINIMIZED   ? WindowState::Minimized
                            : kind == SIZE_MAXIMIZED ? WindowState::Maximized
                                                     : WindowState::Normal;
        if (state != m_form->windowState()) m_form->setWindowState(state);
        if (!m_form) return; // the event unloaded the form
    }
    if (IsIconic(m_hwnd)) return;
    m_form->setRect(outerRect());
    if (!m_form || !sized || !m_form->sizable()) return;
    // Layouts fit the client area, whatever frame and caption the system draws.
    RECT client{};
    GetClientRect(m_hwnd, &client);
    m_form->clientResized(m_scale.twips(client.right), m_scale.twips(client.bottom));
}

void Win32FormView::onActivate(WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(m_hwnd, focus)) m_lastFocus = focus;
        return;
    }
    if (!HIWORD(wParam)) {
        HWND focus = m_lastFocus && IsWindow(m_lastFocus)
                         ? m_lastFocus
                         : GetNextDlgTabItem(m_hwnd, nullptr, FALSE);
        if (focus) SetFocus(focus);
    }
    // The model raises Activate itself when it shows the window.
    if (!m_applying) m_form->activated();
}

// The window moved to a monitor of another scale, or the scale changed: the font, every control
// and the icons follow, and the window takes the place and size the system suggests.
// A window of fixed size keeps the size its layout gives at the new scale; its place is the one
// suggested.
void Win32FormView::onDpiChanged(WPARAM wParam, const RECT& suggested) {
    if (!m_scale.setDpi(HIWORD(wParam))) return;
    if (m_children) m_children->rescale();
    applyIcon();
    RECT frame = suggested;
    if (!m_form->sizable()) {
        RECT laidOut = frameOf(m_form->rect());
        frame.right = frame.left + (laidOut.right - laidOut.left);
        frame.bottom = frame.top + (laidOut.bottom - laidOut.top);
    }
    SetWindowPos(m_hwnd, nullptr, frame.left, frame.top, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
    fitClient();
}

// A fixed-border window's client area is exactly its layout's size, whatever the frame and the
// menu bar really take (a menu bar may wrap; Wine draws frames at the system's scale only).
void Win32FormView::fitClient() {
    if (m_form->sizable() || IsIconic(m_hwnd) || IsZoomed(m_hwnd)) return;
    RECT client{}, outer{};
    GetClientRect(m_hwnd, &client);
    GetWindowRect(m_hwnd, &outer);
    const int dx = m_scale.pixels(m_form->rect().width) - client.right;
    const int dy = m_scale.pixels(m_form->rect().height) - client.bottom;
    if (dx == 0 && dy == 0) return;
    SetWindowPos(m_hwnd, nullptr, 0, 0, outer.right - outer.left + dx,
                 outer.bottom - outer.top + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window system keeps a drag from going below the form's minimum, so the window is never
// smaller than the program believes it is.
void Win32FormView::onMinMaxInfo(MINMAXINFO& info) const {
    if (m_form->minWidth() > 0) info.ptMinTrackSize.x = m_scale.pixels(m_form->minWidth());
    if (m_form->minHeight() > 0) info.ptMinTrackSize.y = m_scale.pixels(m_form->minHeight());
}

// The system holds a new size to the minimum here. A window manager that resizes the window
// itself (Wine's, on X11) knows nothing of the minimum and keeps its smaller frame: the size the
// window really has is then asserted again, once the change is over.
LRESULT Win32FormView::onPosChanging(WPARAM wParam, WINDOWPOS& pos) {
    const int cx = pos.cx, cy = pos.cy;
    LRESULT result =
        DefWindowProcW(m_hwnd, WM_WINDOWPOSCHANGING, wParam, reinterpret_cast<LPARAM>(&pos));
    if (!(pos.flags & SWP_NOSIZE) && (pos.cx != cx || pos.cy != cy) && !m_keepingMinimum) {
        m_keepingMinimum = true;
        PostMessageW(m_hwnd, kMsgKeepMinimum, 0, 0);
    }
    return result;
}

void Win32FormView::keepMinimum() {
    m_keepingMinimum = false;
    RECT r{};
    GetWindowRect(m_hwnd, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(m_hwnd, nullptr, 0, 0, width + 1, height, flags);
    SetWindowPos(m_hwnd, nullptr, 0, 0, width, height, flags);
}

void Win32FormView::onMouse(UINT msg, WPARAM wParam, LPARAM lParam) {
    double x = m_scale.twips(GET_X_LPARAM(lParam));
    double y = m_scale.twips(GET_Y_LPARAM(lParam));
    int shift = shiftState(wParam);
    if (msg == WM_MOUSEMOVE) {
        if (m_form->MouseMove) m_form->MouseMove(buttonsHeld(wParam), shift, x, y);
        return;
    }
    MouseButton button = msg == WM_LBUTTONDOWN   ? MouseButton::Left
                         : msg == WM_RBUTTONDOWN ? MouseButton::Right
                                                 : MouseButton::Middle;
    if (m_form->MouseDown) m_form->MouseDown(button, shift, x, y);
}

void Win32FormView::onDblClick(HWND edit) {
    Control* c = m_children->control(edit);
    if (c && c->kind() == Kind::TextBox) {
        auto* box = static_cast<TextBox*>(c);
        if (box->DblClick) box->DblClick();
    }
}

namespace {

// The keys the form decides about itself.
Key formKey(WPARAM vk) {
    switch (vk) {
    case VK_RETURN:
        return Key::Enter;
    case VK_F2:
        return Key::F2;
    case VK_ESCAPE:
        return Key::Escape;
    case VK_UP:
        return Key::Up;
    case VK_DOWN:
        return Key::Down;
    case VK_PRIOR:
        return Key::PageUp;
    case VK_NEXT:
        return Key::PageDown;
    case VK_DELETE:
        return Key::Delete;
    default:
        return Key::Other;
    }
}

} // namespace

LRESULT Win32FormView::onDefaultId() const {
    CommandButton* button = m_form ? m_form->defaultButton() : nullptr;
    return button ? MAKELRESULT(m_children->idOf(*button), DC_HASDEFID) : 0;
}

// Below the text caret of the window the user is typing in, where the system tells where it is,
// else at the pointer; the whole window within the work area of that monitor.
void Win32FormView::placeWhereUserIs() {
    POINT at{};
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    HWND foreground = GetForegroundWindow();
    DWORD process = 0;
    const DWORD thread = foreground ? GetWindowThreadProcessId(foreground, &process) : 0;
    // A caret in a window of ours is not where the user was typing.
    if (thread && process != GetCurrentProcessId() && GetGUIThreadInfo(thread, &info) &&
        info.hwndCaret) {
        at = {info.rcCaret.left, info.rcCaret.bottom};
        ClientToScreen(info.hwndCaret, &at);
    } else if (!GetCursorPos(&at)) {
        return;
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    const RECT room = monitor.rcWork;
    const RECT frame = frameOf(m_form->rect());
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    const int x =
        std::clamp(static_cast<int>(at.x), static_cast<int>(room.left),
                   std::max(static_cast<int>(room.left), static_cast<int>(room.right) - width));
    const int y =
        std::clamp(static_cast<int>(at.y), static_cast<int>(room.top),
                   std::max(static_cast<int>(room.top), static_cast<int>(room.bottom) - height));
    const Rect r = m_form->rect();
    m_form->setRect({m_ui.twips(x), m_ui.twips(y), r.width, r.height});
}

bool Win32FormView::preTranslate(MSG& msg) {
    if (!m_hwnd || !m_children) return false;
    // The form decides what its keys do; what it leaves goes to the focused control.
    if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && m_form) {
        const Key key = formKey(msg.wParam);
        if (key != Key::Other && m_form->keyDown(m_children->control(msg.hwnd), key, keyShift()))
            return true;
    }
    return IsDialogMessageW(m_hwnd, &msg) != 0;
}

void Win32FormView::propertyChanged(Control& c, Prop p) {
    if (!m_hwnd) return;
    Applying applying(m_applying);
    if (&c == m_form)
        applyForm(p);
    else if (c.kind() == Kind::MenuItem)
        rebuildMenuBar();
    else if (m_children)
        m_children->apply(c, p);
}

void Win32FormView::applyForm(Prop p) {
    switch (p) {
    case Prop::Visible:
        applyVisible();
        break;
    case Prop::WindowState:
        applyWindowState();
        break;
    case Prop::Geometry:
        applyGeometry();
        break;
    case Prop::Caption:
        SetWindowTextW(m_hwnd, wide(m_form->caption()).c_str());
        break;
    case Prop::Enabled:
        EnableWindow(m_hwnd, m_form->enabled());
        break;
    case Prop::Picture:
        applyIcon();
        break;
    case Prop::Topmost:
        // Only the topmost state changes: no move, no size, no activation.
        SetWindowPos(m_hwnd, m_form->topmost() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        break;
    default:
        break;
    }
}

void Win32FormView::applyVisible() {
    if (m_form->visible() && m_form->shownWhereUserIs()) placeWhereUserIs();
    if (!m_form->visible()) {
        ShowWindow(m_hwnd, SW_HIDE);
        // Shown again, the window starts at its first control, as a Qt window does: the editor
        // closed from its Close button must take typing when it opens next.
        m_lastFocus = nullptr;
        return;
    }
    ShowWindow(m_hwnd, showCommand(m_form->windowState()));
}

void Win32FormView::applyWindowState() {
    if (!IsWindowVisible(m_hwnd)) return; // applied when the window is next shown
    switch (m_form->windowState()) {
    case WindowState::Minimized:
        ShowWindow(m_hwnd, SW_MINIMIZE);
        break;
    case WindowState::Maximized:
        ShowWindow(m_hwnd, SW_MAXIMIZE);
        break;
    case WindowState::Normal:
        if (IsIconic(m_hwnd) || IsZoomed(m_hwnd)) ShowWindow(m_hwnd, SW_RESTORE);
        break;
    }
}

void Win32FormView::applyGeometry() {
    RECT frame = frameOf(m_form->rect());
    if (IsIconic(m_hwnd) || IsZoomed(m_hwnd)) {
        // The normal frame is what the program reads and sets, also while minimized.
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        GetWindowPlacement(m_hwnd, &placement);
        placement.rcNormalPosition = frame;
        SetWindowPlacement(m_hwnd, &placement);
        return;
    }
    SetWindowPos(m_hwnd, nullptr, frame.left, frame.top, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
    fitClient();
}

// A fixed-border window's layout size is the room its controls are laid out in: the frame
// around it is added, so the bottom row is never cut off whatever the system's caption and
// menu heights. A sizable window's size is its outer frame, as its resize layout expects.
// Positions are on the screen, in the system's scale; sizes are in the window's own.
RECT Win32FormView::frameOf(const Rect& r) const {
    int x = m_ui.pixels(r.left), y = m_ui.pixels(r.top);
    RECT frame{x, y, x + m_scale.pixels(r.width), y + m_scale.pixels(r.height)};
    if (!m_form->sizable()) {
        adjustFrameForDpi(&frame, frameStyle(*m_form), m_menuBar != nullptr, 0, m_scale.dpi());
        OffsetRect(&frame, x - frame.left, y - frame.top);
    }
    return frame;
}

void Win32FormView::applyIcon() {
    if (!m_ui.pictures) return;
    const int small = systemMetricForDpi(SM_CXSMICON, m_scale.dpi());
    const int large = systemMetricForDpi(SM_CXICON, m_scale.dpi());
    SendMessageW(m_hwnd, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(m_ui.pictures->icon(m_form->icon(), small)));
    SendMessageW(m_hwnd, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(m_ui.pictures->icon(m_form->icon(), large)));
}

void Win32FormView::rebuildMenuBar() {
    HMENU fresh = m_menus.buildBar();
    if (!fresh) return;
    SetMenu(m_hwnd, fresh);
    if (m_menuBar) DestroyMenu(m_menuBar);
    m_menuBar = fresh;
    DrawMenuBar(m_hwnd);
}

Rect Win32FormView::outerRect() const {
    RECT r{};
    GetWindowRect(m_hwnd, &r);
    if (!m_form->sizable()) {
        const Rect& model = m_form->rect();
        return {m_ui.twips(r.left), m_ui.twips(r.top), model.width, model.height};
    }
    return {m_ui.twips(r.left), m_ui.twips(r.top), m_scale.twips(r.right - r.left),
            m_scale.twips(r.bottom - r.top)};
}

void Win32FormView::popupMenu(MenuItem& menu) {
    if (!m_hwnd) return;
    HMENU popup = m_menus.buildPopup(menu);
    POINT at{};
    GetCursorPos(&at);
    // Without the foreground the menu would not close when the user clicks elsewhere.
    SetForegroundWindow(m_hwnd);
    UINT chosen = static_cast<UINT>(TrackPopupMenu(
        popup, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, m_hwnd, nullptr));
    PostMessageW(m_hwnd, WM_NULL, 0, 0);
    DestroyMenu(popup);
    // The chosen item's Click runs from the message loop, after the caller's handler.
    if (chosen) PostMessageW(m_hwnd, kMsgMenuChosen, chosen, 0);
}

void Win32FormView::setForeground() {
    if (m_hwnd) SetForegroundWindow(m_hwnd);
}

void Win32FormView::focusControl(Control& c) {
    HWND w = m_hwnd && m_children ? m_children->window(c) : nullptr;
    if (!w) return;
    m_lastFocus = w; // what the next activation gives the focus to
    if (!IsWindowVisible(m_hwnd) || IsIconic(m_hwnd)) return;
    SetForegroundWindow(m_hwnd);
    SetFocus(w);
}

// The edit control's own balloon, the one the system shows for a character a box refuses, which
// screen readers speak.
void Win32FormView::showHint(Control& c, const std::u16string& title, const std::u16string& text) {
    HWND w = m_hwnd && m_children ? m_children->window(c) : nullptr;
    if (!w || c.kind() != Kind::TextBox || !IsWindowVisible(m_hwnd)) return;
    const std::wstring wideTitle = wide(title), wideText = wide(text);
    EDITBALLOONTIP tip{};
    tip.cbStruct = sizeof(tip);
    tip.pszTitle = wideTitle.c_str();
    tip.pszText = wideText.c_str();
    tip.ttiIcon = TTI_WARNING;
    SendMessageW(w, EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip));
}

void Win32FormView::setFocus() {
    if (!m_hwnd) return;
    HWND focus = m_lastFocus && IsWindow(m_lastFocus) ? m_lastFocus
                                                      : GetNextDlgTabItem(m_hwnd, nullptr, FALSE);
    SetFocus(focus ? focus : m_hwnd);
}

} // namespace snipvault::win32
