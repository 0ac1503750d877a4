#include "platform/fake/FakePlatform.h"

#include "platform/Utf8.h"

namespace snipvault::fake {

std::string utf8(const std::u16string& s) {
    return utf16ToUtf8(s);
}

std::u16string u16(const std::string& bytes) {
    return utf8ToUtf16(bytes);
}

} // namespace snipvault::fake
