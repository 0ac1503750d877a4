#include "platform/win32/Win32Children.h"

#include "platform/win32/WideText.h"
#include "platform/win32/Win32EditHooks.h"
#include "platform/win32/Win32Pictures.h"

#include <commctrl.h>

#include <algorithm>

namespace snipvault::win32 {

namespace {

// A tooltip shows at most this much of a long text; the text itself is untouched.
constexpr std::size_t kToolTipShown = 1024;

// A box one line high shows far less than this. An EDIT lays out its whole text on every change,
// and a long text without blanks in a box that wraps takes seconds to lay out: the box holds
// only this start of it until the user works in it.
constexpr std::size_t kPreviewLength = 512;

bool oneLine(const Control& c) {
    return c.kind() == Kind::TextBox && !static_cast<const TextBox&>(c).scrollBars();
}

std::u16string preview(const std::u16string& text) {
    std::size_t n = kPreviewLength;
    if (text[n - 1] >= 0xD800 && text[n - 1] < 0xDC00) --n; // keep surrogate pairs whole
    return text.substr(0, n);
}

std::wstring textOf(HWND w) {
    int length = GetWindowTextLengthW(w);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(w, text.data(), length + 1)));
    return text;
}

DWORD styleOf(const Control& c) {
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    if (c.visible()) style |= WS_VISIBLE;
    if (!c.enabled()) style |= WS_DISABLED;
    switch (c.kind()) {
    case Kind::Label:
        return style | SS_LEFTNOWORDWRAP;
    case Kind::Line:
        return style | SS_ETCHEDHORZ;
    case Kind::TextBox: {
        const auto& box = static_cast<const TextBox&>(c);
        style |= WS_TABSTOP | ES_LEFT;
        if (!box.multiLine()) return style | ES_AUTOHSCROLL;
        // Lines are kept as they are, never wrapped: an EDIT that wraps lays out the whole text
        // again at every change, which takes it many seconds for a long text without blanks.
        // The editor's box scrolls both ways with bars; a box one line high scrolls without.
        style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL;
        if (box.scrollBars()) style |= WS_HSCROLL | WS_VSCROLL;
        if (box.takesEnter()) style |= ES_WANTRETURN;
        return style;
    }
    case Kind::CommandButton: {
        const auto& button = static_cast<const CommandButton&>(c);
        style |= WS_TABSTOP | (button.isDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        return button.graphical() ? style | BS_ICON : style;
    }
    case Kind::ListBox:
        return style | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_USETABSTOPS |
               LBS_NOINTEGRALHEIGHT;
    case Kind::Form:
    case Kind::Image:
    case Kind::MenuItem:
        break;
    }
    return style;
}

const wchar_t* classOf(Kind kind) {
    switch (kind) {
    case Kind::Label:
    case Kind::Line:
        return L"STATIC";
    case Kind::TextBox:
        return L"EDIT";
    case Kind::CommandButton:
        return L"BUTTON";
    case Kind::ListBox:
        return L"LISTBOX";
    default:
        return nullptr;
    }
}

// A picture button draws no text: its window text is the name a screen reader reads.
std::wstring captionOf(const Control& c) {
    if (c.kind() == Kind::Label) return wide(static_cast<const Label&>(c).caption());
    // A list draws no text of its own; where a reader names it by its window text, this is it.
    if (c.kind() == Kind::ListBox) return wide(c.accessibleName());
    if (c.kind() == Kind::CommandButton) {
        const auto& button = static_cast<const CommandButton&>(c);
        return wide(button.graphical() ? button.accessibleName() : button.caption());
    }
    return {};
}

// A box is named by the label just before it in the window order; the layout's labels lie
// behind the boxes instead, so each named box has a label of its own there that draws nothing.
bool namedByLabel(const Control& c) {
    return (c.kind() == Kind::TextBox || c.kind() == Kind::ListBox) && !c.accessibleName().empty();
}

std::wstring shownTip(const std::u16string& tip) {
    if (tip.size() <= kToolTipShown) return wide(tip);
    return wide(tip.substr(0, kToolTipShown)) + L"\x2026";
}

} // namespace

Win32Children::Win32Children(Form& form, HWND parent, const Win32Ui& ui, const Win32Scale& scale)
    : m_parent(parent), m_ui(ui), m_scale(scale) {
    m_toolTips = CreateWindowExW(
        WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
        WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_NOFADE | TTS_NOANIMATE, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, ui.instance, nullptr);
    if (m_toolTips) SendMessageW(m_toolTips, TTM_SETMAXTIPWIDTH, 0, 480);
    // The window order is the order Tab visits the controls in.
    for (Control* c : form.tabOrder())
        create(*c);
    // Labels and lines lie on the window's surface, behind every box and button they touch.
    for (const Child& c : m_children)
        if (c.window && (c.control->kind() == Kind::Label || c.control->kind() == Kind::Line))
            SetWindowPos(c.window, HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Children::create(Control& c) {
    if (namedByLabel(c))
        m_names[&c] = CreateWindowExW(0, L"STATIC", wide(c.accessibleName()).c_str(),
                                      WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0,
                                      m_parent, nullptr, m_ui.instance, nullptr);
    int id = kFirstId + static_cast<int>(m_children.size());
    HWND window = classOf(c.kind()) ? createWindow(c, id) : nullptr;
    m_children.push_back({&c, window, false});
    m_ids[&c] = id;
    if (!window) return;
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(m_scale.font()), FALSE);
    addToolTip(window, c.toolTip());
    if (c.kind() == Kind::TextBox) {
        auto& box = static_cast<TextBox&>(c);
        // Texts may be far longer than an EDIT takes by default.
        SendMessageW(window, EM_SETLIMITTEXT, 0, 0);
        applyText(box, window);
        hookEdit(window, box);
    }
    if (c.kind() == Kind::CommandButton) applyPicture(static_cast<CommandButton&>(c), window);
    if (c.kind() == Kind::Label) fitLabel(window);
    if (c.kind() == Kind::ListBox) applyRows(static_cast<ListBox&>(c), window);
}

// Each row "text<Tab>note", the notes lined up near the right edge; a reader reads the row's
// string, and the list says which of how many it is.
void Win32Children::applyRows(ListBox& list, HWND w) {
    ++m_writingText;
    SendMessageW(w, WM_SETREDRAW, FALSE, 0);
    SendMessageW(w, LB_RESETCONTENT, 0, 0);
    RECT client{};
    GetClientRect(w, &client);
    const int unit = std::max(1, static_cast<int>(LOWORD(GetDialogBaseUnits())));
    int stop = std::max(8, static_cast<int>(client.right - m_scale.pixels(1200)) * 4 / unit);
    SendMessageW(w, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
    for (const ListBox::Row& row : list.rows()) {
        std::wstring line = wide(row.text) + L"\t" + wide(row.note);
        SendMessageW(w, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
    SendMessageW(w, LB_SETCURSEL, static_cast<WPARAM>(list.selected()), 0);
    SendMessageW(w, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(w, nullptr, TRUE);
    --m_writingText;
}

// A caption wider than its label in this font (the layout was drawn for a narrower one) widens
// the label instead of being cut.
void Win32Children::fitLabel(HWND label) {
    std::wstring text = textOf(label);
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, m_scale.font());
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    RECT r{};
    GetWindowRect(label, &r);
    if (size.cx + 2 <= r.right - r.left) return;
    MapWindowPoints(nullptr, m_parent, reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(label, nullptr, 0, 0, size.cx + 2, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND Win32Children::createWindow(Control& c, int id) {
    const Rect& r = c.rect();
    int height = c.kind() == Kind::Line ? 2 : m_scale.pixels(r.height);
    DWORD exStyle = c.kind() == Kind::TextBox || c.kind() == Kind::ListBox ? WS_EX_CLIENTEDGE : 0;
    return CreateWindowExW(exStyle, classOf(c.kind()), captionOf(c).c_str(), styleOf(c),
                           m_scale.pixels(r.left), m_scale.pixels(r.top), m_scale.pixels(r.width),
                           height, m_parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           m_ui.instance, nullptr);
}

void Win32Children::addToolTip(HWND window, const std::u16string& tip) {
    if (!m_toolTips) return;
    std::wstring text = shownTip(tip);
    TTTOOLINFOW info{};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = m_parent;
    info.uId = reinterpret_cast<UINT_PTR>(window);
    info.lpszText = text.data();
    SendMessageW(m_toolTips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void Win32Children::apply(Control& c, Prop prop) {
    HWND w = window(c);
    if (!w) return;
    switch (prop) {
    case Prop::Text:
        if (c.kind() == Kind::TextBox) applyText(static_cast<TextBox&>(c), w);
        break;
    case Prop::Caption:
        SetWindowTextW(w, captionOf(c).c_str());
        break;
    case Prop::Enabled:
        EnableWindow(w, c.enabled());
        break;
    case Prop::Visible:
        ShowWindow(w, c.visible() ? SW_SHOWNA : SW_HIDE);
        break;
    case Prop::ToolTip: {
        std::wstring text = shownTip(c.toolTip());
        TTTOOLINFOW info{};
        info.cbSize = TTTOOLINFOW_V2_SIZE;
        info.hwnd = m_parent;
        info.uId = reinterpret_cast<UINT_PTR>(w);
        info.lpszText = text.data();
        SendMessageW(m_toolTips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
        break;
    }
    case Prop::Picture:
        if (c.kind() == Kind::CommandButton) applyPicture(static_cast<CommandButton&>(c), w);
        break;
    case Prop::Geometry:
        place(c, w);
        break;
    case Prop::AccessibleName:
        if (c.kind() == Kind::CommandButton) SetWindowTextW(w, captionOf(c).c_str());
        if (auto it = m_names.find(&c); it != m_names.end() && it->second)
            SetWindowTextW(it->second, wide(c.accessibleName()).c_str());
        break;
    case Prop::Rows:
        if (c.kind() == Kind::ListBox) applyRows(static_cast<ListBox&>(c), w);
        break;
    case Prop::Selection:
        if (c.kind() == Kind::ListBox)
            SendMessageW(w, LB_SETCURSEL, static_cast<WPARAM>(static_cast<ListBox&>(c).selected()),
                         0);
        break;
    case Prop::Checked:
    case Prop::WindowState:
    case Prop::Topmost:
        break;
    }
}

void Win32Children::place(const Control& c, HWND w) {
    const Rect& r = c.rect();
    int height = c.kind() == Kind::Line ? 2 : m_scale.pixels(r.height);
    SetWindowPos(w, nullptr, m_scale.pixels(r.left), m_scale.pixels(r.top), m_scale.pixels(r.width),
                 height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Until the user works in it, a one-line box holds only the start of a long text; the model keeps
// the whole text, and the focus brings all of it into the box.
void Win32Children::applyText(TextBox& box, HWND w) {
    Child& child = m_children[m_ids.at(&box) - kFirstId];
    const bool partial = oneLine(box) && GetFocus() != w && box.text().size() > kPreviewLength;
    std::wstring wanted = wide(partial ? preview(box.text()) : box.text());
    // Writing the same text again would only move the caret of the box being typed into.
    if (child.partial == partial && textOf(w) == wanted) return;
    ++m_writingText;
    SetWindowTextW(w, wanted.c_str());
    --m_writingText;
    child.partial = partial;
}

void Win32Children::focusChanged(Control& c, bool gained) {
    HWND w = window(c);
    if (!w || !oneLine(c)) return;
    auto& box = static_cast<TextBox&>(c);
    Child& child = m_children[m_ids.at(&c) - kFirstId];
    if (gained && !child.partial) return;
    applyText(box, w);
    // A box left by the user shows its text from the start again.
    if (!gained) SendMessageW(w, EM_SETSEL, 0, 0);
    if (!gained) SendMessageW(w, EM_SCROLLCARET, 0, 0);
}

bool Win32Children::partial(const Control& c) const {
    auto it = m_ids.find(&c);
    return it != m_ids.end() && m_children[it->second - kFirstId].partial;
}

void Win32Children::applyPicture(CommandButton& button, HWND w) {
    if (!button.graphical()) return;
    HICON icon =
        m_ui.pictures ? m_ui.pictures->icon(button.picture(), m_scale.smallIcon()) : nullptr;
    SendMessageW(w, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}

// After a change of the window's DPI: the new font, every place from the layout again, pictures
// at the new size, labels fitted to their captions in the new font.
void Win32Children::rescale() {
    for (const Child& c : m_children) {
        if (!c.window) continue;
        SendMessageW(c.window, WM_SETFONT, reinterpret_cast<WPARAM>(m_scale.font()), FALSE);
        place(*c.control, c.window);
        if (c.control->kind() == Kind::CommandButton)
            applyPicture(static_cast<CommandButton&>(*c.control), c.window);
        if (c.control->kind() == Kind::Label) fitLabel(c.window);
    }
    InvalidateRect(m_parent, nullptr, TRUE);
}

Control* Win32Children::control(int id) const {
    int i = id - kFirstId;
    return i >= 0 && i < static_cast<int>(m_children.size()) ? m_children[i].control : nullptr;
}

Control* Win32Children::control(HWND window) const {
    for (const Child& c : m_children)
        if (c.window == window) return c.control;
    return nullptr;
}

HWND Win32Children::window(const Control& c) const {
    auto it = m_ids.find(&c);
    return it == m_ids.end() ? nullptr : m_children[it->second - kFirstId].window;
}

int Win32Children::idOf(const Control& c) const {
    auto it = m_ids.find(&c);
    return it == m_ids.end() ? 0 : it->second;
}

} // namespace snipvault::win32
