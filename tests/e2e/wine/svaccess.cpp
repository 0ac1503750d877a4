// Reads Snipvault's windows as a screen reader does, through MSAA from another process:
//   svaccess controls [TITLE]  one line per visible child window of the main window (or of the
//                              top-level window of that caption): "ROLE<TAB>NAME<TAB>STATE",
//                              in window order; STATE is "disabled" or "enabled"
//   svaccess window TITLE      "ROLE<TAB>NAME" of the top-level window of that caption
//   svaccess focus             "ROLE<TAB>NAME<TAB>CAPTION" of the control that holds the
//                              keyboard focus in Snipvault's thread, and the caption of its
//                              window (the editor's box is named as the entry it edits)
// ROLE is the system's text for the role ("editable text", "push button", ...). Exits 0 on
// success, 1 when the window or the focus is not found.
#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string utf8(const wchar_t* s, int length = -1) {
    int n = WideCharToMultiByte(CP_UTF8, 0, s, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s, length, out.data(), n, nullptr, nullptr);
    if (length < 0 && !out.empty()) out.resize(out.size() - 1);
    return out;
}

std::wstring wideArg(const char* s) {
    int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s, -1, out.data(), n);
    out.resize(out.size() - 1);
    return out;
}

struct Read {
    std::string role, name;
    bool disabled = false;
    bool ok = false;
};

Read readWindow(HWND window) {
    Read r;
    IAccessible* acc = nullptr;
    // The import library's IID_IAccessible is not the interface's identifier; the header's is.
    HRESULT hr = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                            __uuidof(IAccessible), reinterpret_cast<void**>(&acc));
    if (FAILED(hr) || !acc) {
        std::fprintf(stderr, "AccessibleObjectFromWindow: 0x%08lx\n",
                     static_cast<unsigned long>(hr));
        return r;
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    if (acc->get_accName(self, &name) == S_OK && name) r.name = utf8(name, SysStringLen(name));
    SysFreeString(name);
    VARIANT role;
    VariantInit(&role);
    if (SUCCEEDED(acc->get_accRole(self, &role)) && role.vt == VT_I4) {
        wchar_t text[128] = L"";
        GetRoleTextW(static_cast<DWORD>(role.lVal), text, 128);
        r.role = utf8(text);
    }
    VARIANT state;
    VariantInit(&state);
    if (SUCCEEDED(acc->get_accState(self, &state)) && state.vt == VT_I4)
        r.disabled = (state.lVal & STATE_SYSTEM_UNAVAILABLE) != 0;
    acc->Release();
    r.ok = true;
    return r;
}

HWND topWindow(int argc, char** argv, int at) {
    if (argc > at) return FindWindowW(nullptr, wideArg(argv[at]).c_str());
    return FindWindowW(L"Snipvault.sv", nullptr);
}

int controls(HWND parent) {
    if (!parent) return 1;
    for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (!IsWindowVisible(w)) continue;
        RECT r{};
        GetWindowRect(w, &r);
        if (r.right <= r.left || r.bottom <= r.top) continue; // draws nothing: no control
        Read read = readWindow(w);
        if (!read.ok) {
            std::printf("unreadable\t\t\n");
            continue;
        }
        std::printf("%s\t%s\t%s\n", read.role.c_str(), read.name.c_str(),
                    read.disabled ? "disabled" : "enabled");
    }
    return 0;
}

int focus() {
    HWND sv = FindWindowW(L"Snipvault.sv", nullptr);
    if (!sv) return 1;
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(sv, nullptr), &info) || !info.hwndFocus)
        return 1;
    Read read = readWindow(info.hwndFocus);
    if (!read.ok) return 1;
    wchar_t caption[256] = L"";
    GetWindowTextW(GetAncestor(info.hwndFocus, GA_ROOT), caption, 256);
    std::printf("%s\t%s\t%s\n", read.role.c_str(), read.name.c_str(), utf8(caption).c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CoInitialize(nullptr);
    int status = 2;
    if (argc >= 2 && std::strcmp(argv[1], "controls") == 0) {
        status = controls(topWindow(argc, argv, 2));
    } else if (argc >= 3 && std::strcmp(argv[1], "window") == 0) {
        HWND w = topWindow(argc, argv, 2);
        Read read = w ? readWindow(w) : Read{};
        if (read.ok) std::printf("%s\t%s\n", read.role.c_str(), read.name.c_str());
        status = read.ok ? 0 : 1;
    } else if (argc >= 2 && std::strcmp(argv[1], "focus") == 0) {
        status = focus();
    } else {
        std::fprintf(stderr, "usage: svaccess controls [TITLE] | window TITLE | focus\n");
    }
    std::fflush(stdout);
    CoUninitialize();
    return status;
}
