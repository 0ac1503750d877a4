#include "platform/fake/FakeClipboard.h"

#include "platform/Utf8.h"

namespace snipvault::fake {

bool FakeClipboard::fails() {
    ++calls;
    if (failCalls.count(calls)) return true;
    if (busy > 0) {
        --busy;
        return true;
    }
    return false;
}

std::optional<bool> FakeClipboard::holds(ClipboardKind kind) {
    static constexpr const char* kNames[] = {"text", "bitmap", "independent bitmap", "rich text"};
    log.push_back(std::string("holds ") + kNames[static_cast<int>(kind)]);
    if (fails()) return std::nullopt;
    return formats.count(kind) > 0;
}

std::optional<std::u16string> FakeClipboard::text() {
    log.push_back("text");
    if (fails()) return std::nullopt;
    return formats.count(ClipboardKind::Text) ? content : std::u16string();
}

bool FakeClipboard::setText(const std::u16string& t) {
    log.push_back("setText " + utf16ToUtf8(t));
    if (fails()) return false;
    formats = {ClipboardKind::Text};
    content = t;
    isPrivate = false;
    changed();
    return true;
}

bool FakeClipboard::clear() {
    log.push_back("clear");
    if (fails()) return false;
    formats.clear();
    content.clear();
    isPrivate = false;
    changed();
    return true;
}

void FakeClipboard::copyText(const std::u16string& t) {
    formats = {ClipboardKind::Text};
    content = t;
    isPrivate = false;
    changed();
}

void FakeClipboard::copyFormats(std::set<ClipboardKind> f) {
    formats = std::move(f);
    content.clear();
    isPrivate = false;
    changed();
}

void FakeClipboard::changed() {
    if (onChange) onChange();
}

} // namespace snipvault::fake
