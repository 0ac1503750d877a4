// Any bytes as svlt.ini, read by the encoding rule: reading never crashes; what was read, written
// as either system writes it, reads back into the same slots with nothing unreadable; and
// rewriting that store gives the same bytes.
#include "platform/Utf8.h"
#include "platform/posix/IconvCodePage.h"
#include "storage/StoreEncoding.h"
#include "storage/TextStore.h"

#include <cstdint>
#include <cstdlib>

using namespace snipvault;

namespace {

// Windows-1252 through iconv (which leaves its five unassigned bytes invalid), written by the
// rule of either system.
class Cp1252 : public CodePage {
  public:
    explicit Cp1252(StoreWriting writing) : m_writing(writing) {}
    std::string toAnsi(const std::u16string& text) const override { return m_cp.toAnsi(text); }
    std::u16string fromAnsi(const std::string& bytes) const override {
        return m_cp.fromAnsi(bytes);
    }
    std::optional<std::string> toLegacyExact(const std::u16string& text) const override {
        return m_cp.toLegacyExact(text);
    }
    std::u16string fromLegacy(std::string_view bytes, bool& invalid) const override {
        return m_cp.fromLegacy(bytes, invalid);
    }
    StoreWriting storeWriting() const override { return m_writing; }

  private:
    posix::IconvCodePage m_cp{"CP1252"};
    StoreWriting m_writing;
};

std::u16string textOf(const std::optional<std::u16string>& v) {
    return v.value_or(u"");
}

std::string write(const StoreSlots& slots, const CodePage& codePage) {
    TextStore store(codePage);
    for (const auto& s : slots.saved)
        store.writeSection(kTextMarker, textOf(s));
    for (std::size_t n = 1; n < slots.recent.size(); ++n)
        store.writeSection(kRecentMarker, textOf(slots.recent[n]));
    store.writeSection(kLastMarker, textOf(slots.current));
    return store.takeBytes();
}

bool sameTexts(const StoreSlots& a, const StoreSlots& b) {
    for (std::size_t n = 0; n < a.saved.size(); ++n)
        if (textOf(a.saved[n]) != textOf(b.saved[n])) return false;
    for (std::size_t n = 1; n < a.recent.size(); ++n)
        if (textOf(a.recent[n]) != textOf(b.recent[n])) return false;
    return textOf(a.current) == textOf(b.current);
}

void check(const std::string& bytes, const CodePage& codePage) {
    TextStore store(codePage);
    StoreSlots first = store.read(bytes);
    std::string written = write(first, codePage);
    bool marked = written.starts_with(kUtf8Bom);
    if (codePage.storeWriting() == StoreWriting::Utf8 && marked) std::abort();
    // UTF-8 is the one encoding that can hold every text read, U+FFFD included.
    if ((codePage.storeWriting() == StoreWriting::Utf8 || marked) && !isValidUtf8(written))
        std::abort();
    StoreSlots again = store.read(written);
    if (!sameTexts(first, again) || again.unreadable) std::abort();
    if (write(again, codePage) != written) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Cp1252 onWindows(StoreWriting::LegacyWhenExact);
    static const Cp1252 onLinux(StoreWriting::Utf8);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    check(bytes, onWindows);
    check(bytes, onLinux);
    return 0;
}
