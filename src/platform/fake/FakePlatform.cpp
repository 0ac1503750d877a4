#include "platform/fake/FakePlatform.h"

#include "platform/Utf8.h"
#include "ui/Controls.h"

#include <utility>

namespace snipvault::fake {

std::string utf8(const std::u16string& s) {
    return utf16ToUtf8(s);
}

std::u16string u16(const std::string& bytes) {
    return utf8ToUtf16(bytes);
}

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
    log.push_back("setText " + utf8(t));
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

std::string FakeCodePage::toAnsi(const std::u16string& text) const {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text)
        out += c < 256 ? static_cast<char>(c) : '?';
    return out;
}

std::u16string FakeCodePage::fromAnsi(const std::string& bytes) const {
    std::u16string out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out += static_cast<char16_t>(static_cast<unsigned char>(b));
    return out;
}

namespace {

// Windows-1252 at 0x80..0x9F; 0 where the code page assigns nothing. Elsewhere it is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::optional<char> toCp1252(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c < 0x100)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] != 0 && kCp1252High[i] == c) return static_cast<char>(0x80 + i);
    return std::nullopt;
}

} // namespace

std::optional<std::string> FakeCodePage::toLegacyExact(const std::u16string& text) const {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        auto b = toCp1252(c);
        if (!b) return std::nullopt;
        out += *b;
    }
    return out;
}

std::u16string FakeCodePage::fromLegacy(std::string_view bytes, bool& invalid) const {
    std::u16string out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        auto u = static_cast<unsigned char>(b);
        char16_t c = u >= 0x80 && u < 0xA0 ? kCp1252High[u - 0x80] : u;
        if (u >= 0x80 && c == 0) {
            c = u'\uFFFD';
            invalid = true;
        }
        out += c;
    }
    return out;
}

std::optional<RegValue> FakeSettings::queryValue(const std::string& subKey,
                                                 const std::string& name) {
    if (huge) return std::nullopt;
    auto k = keys.find(subKey);
    if (k == keys.end()) return std::nullopt;
    auto v = k->second.find(name);
    if (v == k->second.end()) return std::nullopt;
    return v->second;
}

bool FakeSettings::setValue(const std::string& subKey, const std::string& name, std::uint32_t type,
                            const std::string& data) {
    writes.push_back(name);
    if (readOnly || huge) return false;
    keys[subKey][name] = {type, data};
    return true;
}

std::string FakeFiles::full(const std::string& path) const {
    if (path.find('\\') == std::string::npos) return currentDir + "\\" + path;
    return path;
}

bool FakeFiles::writable(const std::string& fullPath) const {
    for (const auto& folder : readOnlyFolders) {
        std::string f = folder.empty() ? currentDir : folder;
        if (fullPath.rfind(f + "\\", 0) == 0) return false;
    }
    return true;
}

std::optional<std::string> FakeFiles::readOrCreate(const std::string& path) {
    std::string f = full(path);
    log.push_back("read " + path);
    if (unreadable.count(f)) return std::nullopt;
    auto it = files.find(f);
    if (it != files.end()) return it->second;
    if (!writable(f)) return std::nullopt;
    files[f] = "";
    return std::string();
}

std::optional<std::string> FakeFiles::read(const std::string& path) {
    std::string f = full(path);
    log.push_back("read " + path);
    auto it = files.find(f);
    if (it == files.end() || unreadable.count(f)) return std::nullopt;
    return it->second;
}

std::optional<FileStamp> FakeFiles::stamp(const std::string& path) {
    std::string f = full(path);
    auto it = files.find(f);
    if (it == files.end()) return std::nullopt;
    const auto touched = touches.find(f);
    const std::int64_t modified =
        coarseTimes.count(f) ? 0
                             : static_cast<std::int64_t>(std::hash<std::string>{}(it->second) >> 1);
    return FileStamp{it->second.size(), modified + (touched == touches.end() ? 0 : touched->second),
                     0, std::hash<std::string>{}(f)};
}

bool FakeFiles::replace(const std::string& path, const std::string& bytes) {
    std::string f = full(path);
    log.push_back("replace " + path);
    if (!writable(f) || foreign.count(f)) return false;
    files[f] = bytes;
    return true;
}

bool FakeFiles::exists(const std::string& pattern) {
    std::string f = full(pattern);
    return files.count(f) > 0 && hidden.count(f) == 0;
}

bool FakeFiles::isOwnFile(const std::string& path) {
    std::string f = full(path);
    return files.count(f) > 0 && foreign.count(f) == 0;
}

std::optional<std::uint64_t> FakeFiles::fileSize(const std::string& path) {
    std::string f = full(path);
    auto it = files.find(f);
    if (it == files.end()) return std::nullopt;
    auto size = sizes.find(f);
    return size != sizes.end() ? size->second : it->second.size();
}

void FakeFiles::remove(const std::string& path) {
    std::string f = full(path);
    log.push_back("remove " + path);
    if (writable(f) && !foreign.count(f)) files.erase(f);
}

bool FakeFiles::rename(const std::string& from, const std::string& to) {
    std::string f = full(from), t = full(to);
    log.push_back("rename " + from + " " + to);
    auto it = files.find(f);
    if (it == files.end() || files.count(t) || !writable(f) || foreign.count(f)) return false;
    files[t] = std::move(it->second);
    files.erase(f);
    return true;
}

namespace {
bool wildcardMatch(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return name.empty();
    if (pattern[0] == '*')
        return wildcardMatch(pattern.substr(1), name) ||
               (!name.empty() && wildcardMatch(pattern, name.substr(1)));
    return !name.empty() && (pattern[0] == '?' || pattern[0] == name[0]) &&
           wildcardMatch(pattern.substr(1), name.substr(1));
}
} // namespace

std::vector<std::string> FakeFiles::matching(const std::string& folder,
                                             const std::string& pattern) {
    std::vector<std::string> found;
    const std::string dir = full(folder + "x");
    const std::string prefix = dir.substr(0, dir.size() - 1);
    for (const auto& [name, bytes] : files) {
        if (name.rfind(prefix, 0) != 0 || hidden.count(name)) continue;
        const std::string leaf = name.substr(prefix.size());
        if (leaf.find('\\') == std::string::npos && wildcardMatch(pattern, leaf))
            found.push_back(folder + leaf);
    }
    return found;
}

bool FakeFiles::sameFile(const std::string& a, const std::string& b) {
    std::string fa = full(a), fb = full(b);
    auto folder = [](const std::string& p) { return p.substr(0, p.rfind('\\')); };
    if (fa == fb)
        return files.count(fa) > 0 || folder(fa) == currentDir || folder(fa) == windowsDir;
    return false;
}

bool FakeHotkeys::bind(int id, HotkeyKey key) {
    const std::string name = key.name();
    log.push_back("register " + std::to_string(id) + " " + name);
    if (heldElsewhere.count(name)) return false;
    for (auto& [otherId, otherKey] : registered)
        if (otherKey == name && otherId != id) return false;
    if (registered.count(id)) return false;
    registered[id] = name;
    return true;
}

bool FakeHotkeys::unbind(int id) {
    log.push_back("unregister " + std::to_string(id));
    return registered.erase(id) > 0;
}

void FakeHotkeys::listen(Pressed p) {
    log.push_back("listen");
    pressed = std::move(p);
}

void FakeHotkeys::stopListening() {
    log.push_back("stop listening");
    pressed = nullptr;
}

void FakeHotkeys::pressHotkey(int id) {
    if (pressed) pressed(id);
}

bool FakeTray::show(int id, Picture picture, const std::u16string& tip) {
    log.push_back(shown || !hasTray || refuseAdds > 0 ? "add refused" : "add");
    if (!shown && refuseAdds > 0)
        --refuseAdds;
    else if (!shown && hasTray) {
        shown = true;
        current = Icon{id, picture, tip};
        return true;
    }
    return false;
}

void FakeTray::change(int id, Picture picture, const std::u16string& tip) {
    log.push_back("modify " + std::to_string(static_cast<int>(picture)));
    if (shown && id == current.id) current = Icon{id, picture, tip};
}

void FakeTray::remove(int id) {
    log.push_back("delete");
    if (!shown || id != current.id) return;
    shown = false;
    if (whileDeleting) std::exchange(whileDeleting, nullptr)();
}

void FakeTray::showMessage(const std::u16string& title, const std::u16string& text) {
    messages.push_back(title + u": " + text);
}

void FakeView::popupMenu(MenuItem& menu) {
    std::vector<std::u16string> shownItems;
    for (MenuItem* item : menu.items())
        if (item->visible()) shownItems.push_back(item->caption());
    popups.push_back(shownItems);
}

void FakeView::focusControl(Control& c) {
    focused = &c;
    log.push_back("focus " + c.name() +
                  (c.index() >= 0 ? "(" + std::to_string(c.index()) + ")" : ""));
}

void FakeDesktop::attach(Form& form) {
    log.push_back("attach " + form.name());
    auto v = std::make_unique<FakeView>();
    form.setView(v.get());
    m_views[&form] = std::move(v);
}

void FakeDesktop::detach(Form& form) {
    log.push_back("detach " + form.name());
    form.setView(nullptr);
    m_views.erase(&form);
}

FakeView* FakeDesktop::view(const Form& form) {
    auto it = m_views.find(&form);
    return it == m_views.end() ? nullptr : it->second.get();
}

void FakeDesktop::tell(const std::u16string& text, Severity severity, const std::u16string& title) {
    boxes.push_back({text, title, severity, std::nullopt});
    if (whileBoxOpen) std::exchange(whileBoxOpen, nullptr)();
}

Choice FakeDesktop::ask(const std::u16string& question, Choices choices,
                        const std::u16string& title) {
    boxes.push_back({question, title, std::nullopt, choices});
    if (whileBoxOpen) std::exchange(whileBoxOpen, nullptr)();
    if (answers.empty()) return choices == Choices::YesNoCancel ? Choice::Cancel : Choice::No;
    const Choice a = answers.front();
    answers.pop_front();
    return a;
}

bool FakeDesktop::openAddress(const std::u16string& address) {
    opened.push_back(address);
    return !launchFails;
}

HistoryStore::Opened FakeHistoryStore::open() {
    if (opens == Opened::Unwritable) return opens;
    if (opens == Opened::SetAside) kept.clear();
    isOpen = exists = true;
    return opens;
}

std::vector<KeptText> FakeHistoryStore::load() {
    return isOpen ? kept : std::vector<KeptText>{};
}

bool FakeHistoryStore::put(const KeptText& text, const std::vector<std::u16string>& dropped) {
    if (!writable()) return false;
    std::erase_if(kept, [&](const KeptText& k) { return k.text == text.text; });
    kept.insert(kept.begin(), text);
    for (const std::u16string& old : dropped)
        std::erase_if(kept, [&](const KeptText& k) { return k.text == old; });
    return true;
}

bool FakeHistoryStore::remove(const std::vector<std::u16string>& texts) {
    if (!writable()) return false;
    for (const std::u16string& old : texts)
        std::erase_if(kept, [&](const KeptText& k) { return k.text == old; });
    return true;
}

bool FakeHistoryStore::clear() {
    if (!writable()) return false;
    kept.clear();
    return true;
}

bool FakeHistoryStore::deleteFile() {
    isOpen = exists = false;
    kept.clear();
    return true;
}

} // namespace snipvault::fake
