#include "platform/win32/Win32EditHooks.h"

#include "platform/win32/Win32Ui.h"
#include "ui/Controls.h"

#include <commctrl.h>

#include <optional>

namespace snipvault::win32 {

namespace {

constexpr UINT_PTR kSubclassId = 1;

// The edit a message stands for, when it is one the model has a rule for.
std::optional<EditAction> editAction(UINT msg, WPARAM wParam) {
    switch (msg) {
    case WM_PASTE:
        return EditAction::Paste;
    case WM_CUT:
        return EditAction::Cut;
    case WM_COPY:
        return EditAction::Copy;
    case WM_CLEAR:
        return EditAction::Delete;
    case WM_UNDO:
    case EM_UNDO:
        return EditAction::Undo;
    case WM_CONTEXTMENU:
        return EditAction::ContextMenu;
    // Composed input would be inserted by the EDIT itself, past KeyPress.
    case WM_IME_CHAR:
    case WM_IME_COMPOSITION:
        return EditAction::Compose;
    case WM_KEYDOWN:
        if (wParam == VK_DELETE) return EditAction::Delete;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// The typed character goes to KeyPress first; only what it leaves is inserted. Control
// characters never reach the EDIT, which would turn them into paste, cut or undo.
LRESULT typedCharacter(HWND edit, TextBox& box, WPARAM wParam, LPARAM lParam) {
    int code = box.keyPress(static_cast<int>(wParam & 0xFFFF));
    if (code == 0 || (code < 32 && code != 8)) return 0;
    return DefSubclassProc(edit, WM_CHAR, static_cast<WPARAM>(static_cast<std::uint16_t>(code)),
                           lParam);
}

LRESULT CALLBACK editProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR ref) {
    auto& box = *reinterpret_cast<TextBox*>(ref);
    switch (msg) {
    case WM_NCDESTROY:
        RemoveWindowSubclass(edit, &editProc, kSubclassId);
        return DefSubclassProc(edit, msg, wParam, lParam);
    case WM_GETDLGCODE: {
        // Tab and Shift+Tab move the focus through the controls as in a dialog; a multi-line
        // EDIT would otherwise keep them (and insert a tab character).
        LRESULT code = DefSubclassProc(edit, msg, wParam, lParam);
        const auto* keyMsg = reinterpret_cast<const MSG*>(lParam);
        if (keyMsg && (keyMsg->message == WM_KEYDOWN || keyMsg->message == WM_CHAR) &&
            keyMsg->wParam == VK_TAB)
            code &= ~static_cast<LRESULT>(DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
        return code;
    }
    case WM_LBUTTONDBLCLK: {
        LRESULT r = DefSubclassProc(edit, msg, wParam, lParam);
        if (box.DblClick)
            SendMessageW(GetParent(edit), kMsgDblClick, 0, reinterpret_cast<LPARAM>(edit));
        return r;
    }
    default:
        break;
    }
    if (box.typedOnly() && msg == WM_CHAR) return typedCharacter(edit, box, wParam, lParam);
    if (auto action = editAction(msg, wParam); action && !box.accepts(*action)) return 0;
    return DefSubclassProc(edit, msg, wParam, lParam);
}

} // namespace

void hookEdit(HWND edit, TextBox& box) {
    SetWindowSubclass(edit, &editProc, kSubclassId, reinterpret_cast<DWORD_PTR>(&box));
}

} // namespace snipvault::win32
