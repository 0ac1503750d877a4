/*
 * Finds the DPI, font and frame sizes for one window, with the per-DPI functions of user32 where
 * they exist and the system-wide ones otherwise. Each lookup happens once, at the first call, and
 * its result is kept in a function's static. Win32Scale owns the font made for its DPI and
 * replaces both together.
 */
#include "platform/win32/Win32Ui.h"

namespace snipvault::win32 {

namespace {

// Null when the module is not loaded or lacks the function; callers test for that and take the
// older call.
template <class F> F systemFunction(const wchar_t* module, const char* name) {
    HMODULE m = GetModuleHandleW(module);
    return m ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name))) : nullptr;
}

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);
using SystemParametersInfoForDpiFn = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);

// The message font as the system gives it for this DPI; before Windows 10 it is the font for the
// system's DPI, scaled.
HFONT messageFontFor(int dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    static const auto forDpi =
        systemFunction<SystemParametersInfoForDpiFn>(L"user32.dll", "SystemParametersInfoForDpi");
    if (forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
        return CreateFontIndirectW(&metrics.lfMessageFont);
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HDC screen = GetDC(nullptr);
    int systemDpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    // The height was given for the system's DPI: -12 at 96 becomes -18 for 144. Its negative sign,
    // which marks a character height, survives the scaling.
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, systemDpi);
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

} // namespace

// Starting from 0, a value setDpi never keeps, makes this first call create the font.
Win32Scale::Win32Scale(int dpi) : m_dpi(0) {
    setDpi(dpi);
}

Win32Scale::~Win32Scale() {
    if (m_font) DeleteObject(m_font);
}

bool Win32Scale::setDpi(int dpi) {
    if (dpi <= 0) dpi = 96;
    if (dpi == m_dpi && m_font) return false;
    // The old font is deleted here, so after a true result whoever still uses the earlier handle
    // must take font() again.
    HFONT font = messageFontFor(dpi);
    if (m_font) DeleteObject(m_font);
    m_font = font;
    m_dpi = dpi;
    return true;
}

int dpiOfWindow(HWND window, int fallback) {
    static const auto get = systemFunction<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
    // Zero, from a missing function, no window or a failed call, leads to the fallback.
    UINT dpi = get && window ? get(window) : 0;
    return dpi > 0 ? static_cast<int>(dpi) : fallback;
}

BOOL adjustFrameForDpi(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, int dpi) {
    static const auto adjust =
        systemFunction<AdjustWindowRectExForDpiFn>(L"user32.dll", "AdjustWindowRectExForDpi");
    // Only this call uses the DPI; the older one below sizes the frame for the system's.
    if (adjust) return adjust(rect, style, menu, exStyle, static_cast<UINT>(dpi));
    return AdjustWindowRectEx(rect, style, menu, exStyle);
}

int systemMetricForDpi(int index, int dpi) {
    static const auto metric =
        systemFunction<GetSystemMetricsForDpiFn>(L"user32.dll", "GetSystemMetricsForDpi");
    return metric ? metric(index, static_cast<UINT>(dpi)) : GetSystemMetrics(index);
}

} // namespace snipvault::win32
