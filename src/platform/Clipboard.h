#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace snipvault {

// Clipboard format numbers the program asks about.
inline constexpr int kFormatText = 1;     // CF_TEXT
inline constexpr int kFormatBitmap = 2;   // CF_BITMAP
inline constexpr int kFormatDib = 8;      // CF_DIB
inline constexpr int kFormatRtf = 0xBF01; // the toolkit's rich-text format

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
    // Does the clipboard now hold data in that format?
    [[nodiscard]] virtual std::optional<bool> GetFormat(int format) = 0;
    // The clipboard's text; empty when there is none.
    [[nodiscard]] virtual std::optional<std::u16string> GetText() = 0;
    // The same text when it is at most maxLength UTF-16 units long, else only the news that it
    // is longer: an implementation may stop reading there and need not keep it. A text whose
    // owner went away before it could be read is a failed read (nullopt), never an empty text.
    [[nodiscard]] virtual std::optional<ClipboardText> textUpTo(std::size_t maxLength) {
        std::optional<std::u16string> t = GetText();
        if (!t) return std::nullopt;
        if (t->size() > maxLength) return ClipboardText{};
        return ClipboardText{std::make_shared<const std::u16string>(std::move(*t))};
    }
    // Afterwards the clipboard holds exactly this text.
    [[nodiscard]] virtual bool SetText(const std::u16string& text) = 0;
    // Afterwards the clipboard is empty.
    [[nodiscard]] virtual bool Clear() = 0;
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
