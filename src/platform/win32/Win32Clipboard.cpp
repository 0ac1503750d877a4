#include "platform/win32/Win32Clipboard.h"

#include "platform/win32/Win32Ui.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace snipvault::win32 {

namespace {

// A clipboard listener (the system's clipboard history among them) opens the clipboard for a few
// tens of milliseconds after every change; a write waits that out. Reads are tried once: the
// watcher looks again at its next tick anyway.
constexpr int kWriteTries = 10;
constexpr DWORD kWritePause = 20;

// Closes the clipboard when the operation ends, however it ends.
struct OpenClipboardScope {
    ~OpenClipboardScope() { CloseClipboard(); }
};

std::u16string readUnicodeText(HANDLE data) {
    auto* text = static_cast<const char16_t*>(GlobalLock(data));
    if (!text) return {};
    std::size_t limit = GlobalSize(data) / sizeof(char16_t);
    std::size_t n = 0;
    while (n < limit && text[n] != 0)
        ++n;
    std::u16string out(text, n);
    GlobalUnlock(data);
    return out;
}

// The text up to its end or maxLength units, whichever comes first; nullptr when it goes on past
// maxLength. Only that much of the block is looked at and copied, so an over-long text costs no
// conversion: the block's size says at once whether it can hold more than maxLength units.
std::shared_ptr<const std::u16string> boundedUnicodeText(HANDLE data, std::size_t maxLength) {
    const std::size_t units = GlobalSize(data) / sizeof(char16_t);
    auto* text = static_cast<const char16_t*>(GlobalLock(data));
    if (!text) return std::make_shared<const std::u16string>();
    const std::size_t looked = std::min(units, maxLength + 1);
    std::size_t n = 0;
    while (n < looked && text[n] != 0)
        ++n;
    std::shared_ptr<const std::u16string> out;
    if (n <= maxLength) out = std::make_shared<const std::u16string>(text, n);
    GlobalUnlock(data);
    return out;
}

HGLOBAL unicodeTextBlock(const std::u16string& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    if (!block) return nullptr;
    auto* dest = static_cast<char16_t*>(GlobalLock(block));
    if (!dest) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(dest, text.data(), text.size() * sizeof(char16_t));
    dest[text.size()] = 0;
    GlobalUnlock(block);
    return block;
}

} // namespace

Win32Clipboard::Win32Clipboard(std::function<HWND()> owner)
    : m_owner(std::move(owner)), m_rtf(RegisterClipboardFormatW(L"Rich Text Format")),
      m_exclude(RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing")),
      m_viewerIgnore(RegisterClipboardFormatW(L"Clipboard Viewer Ignore")),
      m_history(RegisterClipboardFormatW(L"CanIncludeInClipboardHistory")) {}

bool Win32Clipboard::open() {
    return OpenClipboard(m_owner ? m_owner() : nullptr) != 0;
}

bool Win32Clipboard::openForWriting() {
    for (int attempt = 1;; ++attempt) {
        if (open()) return true;
        if (attempt == kWriteTries) return false;
        Sleep(kWritePause);
    }
}

std::optional<bool> Win32Clipboard::holds(ClipboardKind kind) {
    switch (kind) {
    case ClipboardKind::Text:
        // The system offers CF_TEXT for every CF_UNICODETEXT; asking both keeps that promise.
        return IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_UNICODETEXT);
    case ClipboardKind::Bitmap:
        return IsClipboardFormatAvailable(CF_BITMAP) != 0;
    case ClipboardKind::IndependentBitmap:
        return IsClipboardFormatAvailable(CF_DIB) != 0;
    case ClipboardKind::RichText:
        return m_rtf != 0 && IsClipboardFormatAvailable(m_rtf);
    }
    return false;
}

std::optional<std::u16string> Win32Clipboard::text() {
    const DWORD sequence = GetClipboardSequenceNumber();
    if (sequence != 0 && sequence == m_textSequence) return m_text;
    if (!open()) return std::nullopt;
    OpenClipboardScope scope;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    m_text = data ? readUnicodeText(data) : std::u16string();
    m_textSequence = sequence;
    return m_text;
}

std::optional<ClipboardText> Win32Clipboard::textUpTo(std::size_t maxLength) {
    const DWORD sequence = GetClipboardSequenceNumber();
    if (sequence != 0 && sequence == m_boundedSequence && maxLength == m_boundedLimit)
        return ClipboardText{m_bounded};
    if (!open()) return std::nullopt;
    OpenClipboardScope scope;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    m_bounded =
        data ? boundedUnicodeText(data, maxLength) : std::make_shared<const std::u16string>();
    m_boundedSequence = sequence;
    m_boundedLimit = maxLength;
    return ClipboardText{m_bounded};
}

bool Win32Clipboard::watchChanges(std::function<void()> changed) {
    if (!m_listener) m_listener = makeMessageWindow(L"Snipvault.clipboard", &listenerProc, this);
    if (!m_listener) return false;
    if (!AddClipboardFormatListener(m_listener)) {
        DestroyWindow(m_listener);
        m_listener = nullptr;
        return false;
    }
    m_changed = std::move(changed);
    return true;
}

Win32Clipboard::~Win32Clipboard() {
    if (!m_listener) return;
    RemoveClipboardFormatListener(m_listener);
    DestroyWindow(m_listener);
}

LRESULT CALLBACK Win32Clipboard::listenerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLIPBOARDUPDATE) {
        auto* self = reinterpret_cast<Win32Clipboard*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && self->m_changed) self->m_changed();
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool Win32Clipboard::setText(const std::u16string& text) {
    if (!openForWriting()) return false;
    OpenClipboardScope scope;
    // Emptied and filled in this one opening: no other program sees the clipboard empty between
    // the two, and it then holds exactly this text.
    if (!EmptyClipboard()) return false;
    HGLOBAL block = unicodeTextBlock(text);
    if (!block) return false;
    if (!SetClipboardData(CF_UNICODETEXT, block)) {
        GlobalFree(block);
        return false;
    }
    return true;
}

bool Win32Clipboard::clear() {
    if (!openForWriting()) return false;
    OpenClipboardScope scope;
    return EmptyClipboard() != 0;
}

bool Win32Clipboard::textIsPrivate() {
    DWORD sequence = GetClipboardSequenceNumber();
    if (m_privateKnown && sequence == m_privateSequence && sequence != 0) return m_private;
    std::optional<bool> marked = readPrivateMarkers();
    // When the markers cannot be read (clipboard held open), the text counts as private for
    // this tick and is asked about again on the next.
    m_privateKnown = marked.has_value();
    m_privateSequence = sequence;
    m_private = marked.value_or(true);
    return m_private;
}

std::optional<bool> Win32Clipboard::readPrivateMarkers() {
    if ((m_exclude && IsClipboardFormatAvailable(m_exclude)) ||
        (m_viewerIgnore && IsClipboardFormatAvailable(m_viewerIgnore)))
        return true;
    if (!m_history || !IsClipboardFormatAvailable(m_history)) return false;
    if (!open()) return std::nullopt;
    OpenClipboardScope scope;
    HANDLE data = GetClipboardData(m_history);
    if (!data) return false;
    bool excluded = false;
    if (GlobalSize(data) >= sizeof(DWORD)) {
        if (auto* value = static_cast<const DWORD*>(GlobalLock(data))) {
            excluded = *value == 0;
            GlobalUnlock(data);
        }
    }
    return excluded;
}

} // namespace snipvault::win32
