#include "platform/win32/Win32InstanceChannel.h"

#include "app/CommandLine.h"
#include "platform/win32/Win32Ui.h"

namespace snipvault::win32 {
namespace instance_channel {
namespace {

constexpr ULONG_PTR kRequestTag = 0x53565251; // "SVRQ"
constexpr ULONG_PTR kAnswerTag = 0x53564157;  // "SVAW"
constexpr UINT kAnswerMs = 5000;
constexpr DWORD kEndMs = 30000;
constexpr wchar_t kCallerClass[] = L"Snipvault.caller";

LRESULT CALLBACK callerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COPYDATA) {
        auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        auto* answer = reinterpret_cast<std::string*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (answer && data && data->dwData == kAnswerTag && data->cbData <= 256 && data->lpData)
            answer->assign(static_cast<const char*>(data->lpData), data->cbData);
        return TRUE;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A window of our own that the answer is sent to, while the request is under way.
HWND makeCallerWindow(std::string& answer) {
    return makeMessageWindow(kCallerClass, &callerProc, &answer);
}

} // namespace

std::optional<std::string> request(const std::string& line) {
    HWND target = FindWindowW(formClassName("sv").c_str(), nullptr);
    if (!target) return std::nullopt;
    DWORD pid = 0;
    GetWindowThreadProcessId(target, &pid);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    std::string answer;
    HWND own = makeCallerWindow(answer);
    COPYDATASTRUCT data{kRequestTag, static_cast<DWORD>(line.size()),
                        const_cast<char*>(line.data())};
    DWORD_PTR result = 0;
    const bool sent = own && SendMessageTimeoutW(target, WM_COPYDATA, reinterpret_cast<WPARAM>(own),
                                                 reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                                                 kAnswerMs, &result) != 0;
    if (own) DestroyWindow(own);
    if (!sent || result != TRUE || answer.empty()) {
        if (process) CloseHandle(process);
        return std::nullopt;
    }
    if (line == "quit" && answer == "ok" && process) WaitForSingleObject(process, kEndMs);
    if (process) CloseHandle(process);
    return answer;
}

LRESULT receive(WPARAM wParam, LPARAM lParam,
                const std::function<std::string(const std::string&)>& handler) {
    auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    HWND caller = reinterpret_cast<HWND>(wParam);
    if (!handler || !data || data->dwData != kRequestTag || data->cbData > kMaxRequest ||
        (data->cbData && !data->lpData) || !IsWindow(caller))
        return FALSE;
    const std::string line(static_cast<const char*>(data->lpData), data->cbData);
    const std::string answer = handler(line);
    COPYDATASTRUCT reply{kAnswerTag, static_cast<DWORD>(answer.size()),
                         const_cast<char*>(answer.data())};
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(caller, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&reply), SMTO_ABORTIFHUNG,
                        kAnswerMs, &ignored);
    return TRUE;
}

} // namespace instance_channel

void printLine(bool error, const std::string& utf8) {
    const std::string text = utf8 + "\r\n";
    // Started from a console: write there, in UTF-16, whatever its code page.
    static const bool attached = AttachConsole(ATTACH_PARENT_PROCESS) != 0;
    if (attached) {
        HANDLE console = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
        if (console != INVALID_HANDLE_VALUE) {
            std::wstring w(text.size(), L'\0');
            int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                        w.data(), static_cast<int>(w.size()));
            DWORD written = 0;
            WriteConsoleW(console, w.data(), static_cast<DWORD>(n), &written, nullptr);
            CloseHandle(console);
            return;
        }
    }
    // Else standard output or error as the parent passed them (a pipe, a file, Wine's terminal).
    HANDLE out = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (!out || out == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

} // namespace snipvault::win32
