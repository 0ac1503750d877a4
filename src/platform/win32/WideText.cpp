#include "platform/win32/WideText.h"

#include "platform/Utf8.h"

namespace snipvault::win32 {

std::wstring fromUtf8(const std::string& s) {
    return wide(utf8ToUtf16(s));
}

std::string toUtf8(const std::wstring& s) {
    return utf16ToUtf8(utf16(s));
}

} // namespace snipvault::win32
