#pragma once

#include "platform/Keystrokes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace snipvault::fake {

// The desktop's focus and the keys sent to it. `way` "" is a desktop that takes no keys.
class FakeKeystrokes : public Keystrokes {
  public:
    std::string way() const override { return wayName; }
    std::u16string whyNot() const override { return why; }
    std::optional<FocusedWindow> focused() override { return focus; }
    Sent send(PasteKeys keys, const FocusedWindow& to) override {
        sent.push_back({keys, to.id});
        return answer;
    }

    std::string wayName = "fake";
    std::u16string why;
    std::optional<FocusedWindow> focus = FocusedWindow{7, false, "gedit"};
    Sent answer = Sent::Yes;
    struct Send {
        PasteKeys keys;
        std::uint64_t window;
        bool operator==(const Send&) const = default;
    };
    std::vector<Send> sent;
};

} // namespace snipvault::fake
