#pragma once

#include "platform/Dialogs.h"
#include "platform/Instance.h"
#include "platform/Launcher.h"
#include "platform/LoginStart.h"
#include "platform/Screen.h"
#include "platform/WindowSystem.h"
#include "platform/fake/FakeView.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace snipvault::fake {

// Windows, screen, boxes, the addresses opened and the instance check.
class FakeDesktop : public WindowSystem,
                    public Screen,
                    public Dialogs,
                    public Launcher,
                    public Instance,
                    public LoginStart {
  public:
    bool anotherRunning() override { return otherInstance; }
    std::u16string wayBack() const override { return u"Start it again."; }
    bool enabled() override { return loginEntry.has_value(); }
    bool startsIn(const std::string& folder) override { return loginEntry == folder; }
    std::u16string refusal(const std::string& folder) override {
        return folder == loginRefused ? u"refused" : u"";
    }
    bool write(const std::string& folder) override {
        if (loginFails || folder == loginRefused) return false;
        loginEntry = loginMisread ? "misread" : folder;
        return true;
    }
    bool remove() override {
        if (loginFails || loginRemoveFails) return false;
        loginEntry.reset();
        return true;
    }
    double screenWidth() override { return width; }
    double screenHeight() override { return height; }
    double twipsPerPixelX() override { return twipsPerPixel; }
    void attach(Form& form) override;
    void detach(Form& form) override;
    void quit() override { quitCalled = true; }
    void tell(const std::u16string& text, Severity severity, const std::u16string& title) override;
    Choice ask(const std::u16string& question, Choices choices,
               const std::u16string& title) override;
    bool openAddress(const std::u16string& address) override;

    FakeView* view(const Form& form);

    bool otherInstance = false;
    // The folder the login entry names, when there is one.
    std::optional<std::string> loginEntry;
    bool loginFails = false, loginMisread = false;
    std::string loginRefused = "refused folder";
    bool loginRemoveFails = false; // the entry can be written but not removed
    double width = 1920 * 15, height = 1080 * 15, twipsPerPixel = 15;
    bool quitCalled = false;
    struct Box {
        std::u16string text;
        std::u16string title;
        std::optional<Severity> severity; // a message
        std::optional<Choices> choices;   // a question
    };
    std::vector<Box> boxes;
    std::deque<Choice> answers; // scripted answers to questions; Cancel when empty
    // Runs while a box is open, as events that the box's own message loop handles would.
    std::function<void()> whileBoxOpen;
    std::vector<std::u16string> opened; // the addresses opened
    bool launchFails = false;
    std::vector<std::string> log; // "attach sv", "detach TextEdit", ...

  private:
    std::map<const Form*, std::unique_ptr<FakeView>> m_views;
};

} // namespace snipvault::fake
