#pragma once

#include <cstdint>
#include <string>

namespace snipvault {

// How much a message matters to the user: its box's icon.
enum class Severity : std::uint8_t { Information, Warning };
// The buttons a question offers, and the one chosen.
enum class Choices : std::uint8_t { YesNo, YesNoCancel };
enum class Choice : std::uint8_t { Yes, No, Cancel };

// Modal boxes over the program's window.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // Tells the user something; returns once the box is closed.
    virtual void tell(const std::u16string& text, Severity severity,
                      const std::u16string& title) = 0;
    // Asks a question, Yes the default button; a box closed without a choice answers Cancel
    // (No where there is no Cancel).
    virtual Choice ask(const std::u16string& question, Choices choices,
                       const std::u16string& title) = 0;
};

} // namespace snipvault
