#pragma once

#include <compare>
#include <functional>
#include <optional>
#include <string>

namespace snipvault {

// The key held with Ctrl+Shift for one of the program's hotkeys: a letter A..Z, a digit 0..9
// or one of F1..F9 (F1..F8 the recent texts, F9 the History window). Every hotkey of the program is
// Ctrl+Shift and one such key.
class HotkeyKey {
  public:
    // 'A'..'Z' or '0'..'9'; nothing for any other character, lower-case letters included.
    static constexpr std::optional<HotkeyKey> character(char16_t c) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return HotkeyKey(c, 0);
        return std::nullopt;
    }
    // F1..F9 for n = 1..9; nothing for any other number.
    static constexpr std::optional<HotkeyKey> function(int n) {
        if (n >= 1 && n <= kFunctionKeys) return HotkeyKey(0, n);
        return std::nullopt;
    }

    constexpr bool isFunction() const { return m_function != 0; }
    // The letter or digit; 0 for a function key.
    constexpr char16_t letterOrDigit() const { return m_character; }
    // 1..9 for F1..F9; 0 for a letter or digit.
    constexpr int functionNumber() const { return m_function; }
    // "A", "7", "F1": how the key is written on the command line and in key bindings.
    std::string name() const {
        return isFunction() ? "F" + std::to_string(m_function)
                            : std::string(1, static_cast<char>(m_character));
    }

    constexpr bool operator==(const HotkeyKey&) const = default;
    constexpr auto operator<=>(const HotkeyKey&) const = default;

    static constexpr int kFunctionKeys = 9;

  private:
    constexpr HotkeyKey(char16_t c, int function) : m_character(c), m_function(function) {}

    char16_t m_character;
    int m_function;
};

// The ids the program binds its keys under: saved entry i is id i, recent entry j is id
// kFirstRecentId + j; ids 10 to 19 are never used. A desktop service that lists the keys by name
// names them by these.
inline constexpr int kFirstRecentId = 20;
// Ctrl+Shift+F9 opens the History window: a key and an id no saved or recent text can have.
inline constexpr int kHistoryId = 30;
inline constexpr int kHistoryFunctionKey = 9;

// System-wide hotkeys, each Ctrl+Shift+key under one of those ids.
class Hotkeys {
  public:
    using Pressed = std::function<void(int id)>;

    virtual ~Hotkeys() = default;

    // Once at start, before the first bind: from then on a press of a bound key calls pressed
    // with its id, from the event loop, never from inside another call into the program.
    virtual void listen(Pressed pressed) = 0;
    // Once at shutdown, after the last unbind: no press is reported any more.
    virtual void stopListening() = 0;

    // False when the key could not be had, most often because another program holds it, or
    // when the id or the key is bound already.
    [[nodiscard]] virtual bool bind(int id, HotkeyKey key) = 0;
    // False when nothing was bound under the id: no failure.
    virtual bool unbind(int id) = 0;
};

} // namespace snipvault
