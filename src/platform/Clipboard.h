#pragma once

#include <functional>
#include <optional>
#include <string>

namespace snipvault {

// Clipboard format numbers the program asks about.
inline constexpr int kFormatText = 1;     // CF_TEXT
inline constexpr int kFormatBitmap = 2;   // CF_BITMAP
inline constexpr int kFormatDib = 8;      // CF_DIB
inline constexpr int kFormatRtf = 0xBF01; // the toolkit's rich-text format

// The system clipboard. Every operation can fail while another program holds the clipboard
// open (or, on X11, while its owner does not answer in time); a failed operation leaves the
// clipboard as it was and is reported as nullopt or false.
class Clipboard {
  public:
    virtual ~Clipboard() = default;
    // Does the clipboard now hold data in that format?
    virtual std::optional<bool> GetFormat(int format) = 0;
    // The clipboard's text; empty when there is none.
    virtual std::optional<std::u16string> GetText() = 0;
    // Afterwards the clipboard holds exactly this text.
    virtual bool SetText(const std::u16string& text) = 0;
    // Afterwards the clipboard is empty.
    virtual bool Clear() = 0;
    // Whether the owner marked the text on the clipboard as not to be recorded (a password
    // manager's secret). Implementations remember the answer until the clipboard changes owner,
    // so asking on every tick costs nothing extra while the clipboard is unchanged.
    virtual bool textIsPrivate() = 0;
    // Asks to hear, from the message loop, whenever the clipboard may have changed (a new owner,
    // new content), so the program need not look while nothing happens. False when this
    // clipboard cannot tell; the program then keeps looking every second.
    virtual bool watchChanges(std::function<void()> changed) = 0;
};

} // namespace snipvault
