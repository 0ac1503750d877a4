#include "platform/win32/Win32InstanceChannel.h"

#include "app/CommandLine.h"
#include "platform/win32/Win32Ui.h"

namespace snipvault::win32 {
namespace instance_channel {
namespace {

constexpr ULONG_PTR kRequestTag = 0x53565251; // "SVRQ"
// An answer's result: this mark above the answer's number, so that a window that merely
// returns TRUE or FALSE is not taken for an answer.
constexpr LRESULT kAnswerMark = 0x53560000; // "SV"
constexpr LRESULT kNumberMask = 0xffff;

bool instanceRuns() {
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, kInstanceMutex);
    if (!mutex) return false;
    CloseHandle(mutex);
    return true;
}

// The running instance's main window; nullptr when none runs. Its mutex without a window is an
// instance that is only now making it, waited for up to kConnectMs, or one that cannot be
// reached: `unreachable` then.
HWND mainWindow(bool& unreachable) {
    const ULONGLONG deadline = GetTickCount64() + kConnectMs;
    while (true) {
        if (HWND window = FindWindowW(formClassName("sv").c_str(), nullptr)) return window;
        if (!instanceRuns()) return nullptr;
        unreachable = GetTickCount64() >= deadline;
        if (unreachable) return nullptr;
        Sleep(50);
    }
}

} // namespace

Reply request(const std::string& line) {
    bool unreachable = false;
    HWND target = mainWindow(unreachable);
    if (unreachable) return Reply{Reply::Kind::Unreachable, ""};
    if (!target) return {};
    DWORD pid = 0;
    GetWindowThreadProcessId(target, &pid);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    COPYDATASTRUCT data{kRequestTag, static_cast<DWORD>(line.size()),
                        const_cast<char*>(line.data())};
    DWORD_PTR result = 0;
    Reply reply;
    if (SendMessageTimeoutW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                            SMTO_ABORTIFHUNG, answerMsFor(line), &result) == 0) {
        reply.kind = IsWindow(target) ? Reply::Kind::NoAnswer : Reply::Kind::Closed;
    } else {
        reply.kind = Reply::Kind::Answered;
        const auto value = static_cast<LRESULT>(result);
        if ((value & ~kNumberMask) == kAnswerMark)
            reply.answer = answerForNumber(static_cast<int>(value & kNumberMask), line);
    }
    if (reply.kind == Reply::Kind::Answered && answerEnds(line, reply.answer) && process &&
        WaitForSingleObject(process, kEndMs) == WAIT_TIMEOUT)
        reply.kind = Reply::Kind::NotEnded;
    if (process) CloseHandle(process);
    return reply;
}

LRESULT receive(LPARAM lParam, const std::function<std::string(const std::string&)>& handler) {
    auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // The size limit is checked before the copy below; a null pointer is accepted only with length
    // zero.
    if (!handler || !data || data->dwData != kRequestTag || data->cbData > kMaxRequest ||
        (data->cbData && !data->lpData))
        return FALSE;
    const std::string line(static_cast<const char*>(data->lpData), data->cbData);
    // The number must fit in the low 16 bits, or it would alter the mark and the caller would not
    // recognise the answer.
    return kAnswerMark | answerNumber(handler(line), line);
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
            // UTF-16 never needs more units than UTF-8 has bytes, so this size suffices; n is the
            // count actually used.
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
