#pragma once

#include "platform/FormView.h"

#include <string>
#include <vector>

namespace snipvault::fake {

// One view per attached form; records what the program asked of the window.
class FakeView : public FormView {
  public:
    FakeView() = default;
    void propertyChanged(Control&, Prop) override {}
    void popupMenu(MenuItem& menu) override;
    void setForeground() override { log.push_back("foreground"); }
    void setFocus() override { log.push_back("focus"); }
    void focusControl(Control& c) override;
    void showHint(Control& c, const std::u16string& title, const std::u16string& text) override {
        hints.push_back({&c, title + u": " + text});
    }
    void announce(const std::u16string& text) override { announced.push_back(text); }
    struct Hint {
        Control* control;
        std::u16string words; // "title: text"
    };
    std::vector<Hint> hints;
    std::vector<std::u16string> announced;
    // The control the program last gave the focus; nullptr before it gave any.
    Control* focused = nullptr;

    // What the popup showed: the captions of the visible items.
    std::vector<std::vector<std::u16string>> popups;
    std::vector<std::string> log;

  private:
};

} // namespace snipvault::fake
