// Any bytes as svlt.ini: the reader never crashes, and what it read is written and read back
// into the same slots.
#include "platform/posix/IconvCodePage.h"
#include "storage/TextStore.h"

#include <cstdint>
#include <cstdlib>

using namespace snipvault;

namespace {

// One character a byte, so no byte is lost between the two reads.
class Latin1 : public CodePage {
  public:
    // Characters above 255 become '?', so this is exact only for text that toLegacyExact()
    // accepts.
    std::string toAnsi(const std::u16string& text) const override {
        std::string out;
        for (char16_t c : text)
            out += c < 256 ? static_cast<char>(c) : '?';
        return out;
    }
    std::u16string fromAnsi(const std::string& bytes) const override {
        std::u16string out;
        for (char b : bytes)
            out += static_cast<char16_t>(static_cast<unsigned char>(b));
        return out;
    }
    // Gives nothing as soon as one character needs more than a byte, so the caller learns that the
    // text can't be held exactly.
    std::optional<std::string> toLegacyExact(const std::u16string& text) const override {
        for (char16_t c : text)
            if (c > 255) return std::nullopt;
        return toAnsi(text);
    }
    // Each byte has a character here, so the invalid flag is left untouched.
    std::u16string fromLegacy(std::string_view bytes, bool&) const override {
        return fromAnsi(std::string(bytes));
    }
    StoreWriting storeWriting() const override { return StoreWriting::LegacyWhenExact; }
};

void checkRoundTrip(const StoreSlots& first, const CodePage& codePage) {
    TextStore store(codePage);
    auto text = [](const std::optional<std::u16string>& v) { return v.value_or(u""); };
    for (const auto& s : first.saved)
        store.writeSection(kTextMarker, text(s));
    // Recent slot 0 is neither written nor compared; both loops start at 1.
    for (std::size_t n = 1; n < first.recent.size(); ++n)
        store.writeSection(kRecentMarker, text(first.recent[n]));
    store.writeSection(kLastMarker, text(first.current));
    StoreSlots again = store.read(store.takeBytes());
    // An empty optional differs even from an empty string, so the second read must fill each
    // compared slot, including those the first read left unset.
    for (std::size_t n = 0; n < first.saved.size(); ++n)
        if (again.saved[n] != text(first.saved[n])) std::abort();
    for (std::size_t n = 1; n < first.recent.size(); ++n)
        if (again.recent[n] != text(first.recent[n])) std::abort();
    if (again.current != text(first.current)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Latin1 latin1;
    static const posix::IconvCodePage utf8("UTF-8");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    checkRoundTrip(TextStore(latin1).read(bytes), latin1);
    // The result is dropped: with this code page only the reading itself is exercised, not the
    // round trip.
    TextStore(utf8).read(bytes);
    return 0;
}
