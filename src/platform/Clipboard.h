#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace snipvault {

// What the clipboard may hold that the program asks about.
enum class ClipboardKind : std::uint8_t {
    Text,
    Bitmap,            // a picture in the screen's own form
    IndependentBitmap, // a picture in a form of its own
    RichText,          // text with its formatting, as word processors copy it
};

// What a bounded read of the clipboard's text found.
struct ClipboardText {
    // The text, shared with the clipboard's own copy, so reading an unchanged clipboard again
    // copies nothing; nullptr when the text is longer than the read's limit.
    std::shared_ptr<const std::u16string> text;
    bool tooLong() const { return text == nullptr; }
};

// The system clipboard. Every operation can fail while another program holds the clipboard
// open (or, on X11, while its owner does not answer in time); a failed operation leaves the
// clipboard as it was and is reported as nullopt or false.
class Clipboard {
  public:
    virtual ~Clipboard() = default;
    // Does the clipboard now hold data of that kind?
    [[nodiscard]] virtual std::optional<bool> holds(ClipboardKind kind) = 0;
    // The clipboard's text; empty when there is none.
    [[nodiscard]] virtual std::optional<std::u16string> text() = 0;
    // The same text when it is at most maxLength UTF-16 units long, else only the news that it
    // is longer: an implementation may stop reading there and need not keep it. A text whose
    // owner went away before it could be read is a failed read (nullopt), never an empty text.
    [[nodiscard]] virtual std::optional<ClipboardText> textUpTo(std::size_t maxLength) {
        std::optional<std::u16string> t = text();
        if (!t) return std::nullopt;
        if (t->size() > maxLength) return ClipboardText{};
        return ClipboardText{std::make_shared<const std::u16string>(std::move(*t))};
    }
    // Afterwards the clipboard holds exactly this text.
    [[nodiscard]] virtual bool setText(const std::u16string& text) = 0;
    // Afterwards the clipboard is empty.
    [[nodiscard]] virtual bool clear() = 0;
    // Whether the owner marked the text on the clipboard as not to be recorded (a password
    // manager's secret). Implementations remember the answer until the clipboard changes owner,
    // so asking on every tick costs nothing extra while the clipboard is unchanged.
    virtual bool textIsPrivate() = 0;
    // Asks to hear, from the message loop, whenever the clipboard may have changed (a new owner,
    // new content), so the program need not look while nothing happens. False when this
    // clipboard cannot tell; the program then keeps looking every second.
    [[nodiscard]] virtual bool watchChanges(std::function<void()> changed) = 0;
};

} // namespace snipvault
