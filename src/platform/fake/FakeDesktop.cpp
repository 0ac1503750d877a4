#include "platform/fake/FakeDesktop.h"

#include "ui/Controls.h"
#include "ui/Form.h"

#include <utility>

namespace snipvault::fake {

void FakeDesktop::attach(Form& form) {
    log.push_back("attach " + form.name());
    auto v = std::make_unique<FakeView>();
    form.setView(v.get());
    m_views[&form] = std::move(v);
}

void FakeDesktop::detach(Form& form) {
    log.push_back("detach " + form.name());
    form.setView(nullptr);
    m_views.erase(&form);
}

FakeView* FakeDesktop::view(const Form& form) {
    auto it = m_views.find(&form);
    return it == m_views.end() ? nullptr : it->second.get();
}

void FakeDesktop::tell(const std::u16string& text, Severity severity, const std::u16string& title) {
    boxes.push_back({text, title, severity, std::nullopt});
    if (whileBoxOpen) std::exchange(whileBoxOpen, nullptr)();
}

Choice FakeDesktop::ask(const std::u16string& question, Choices choices,
                        const std::u16string& title) {
    boxes.push_back({question, title, std::nullopt, choices});
    if (whileBoxOpen) std::exchange(whileBoxOpen, nullptr)();
    if (answers.empty()) return choices == Choices::YesNoCancel ? Choice::Cancel : Choice::No;
    const Choice a = answers.front();
    answers.pop_front();
    return a;
}

bool FakeDesktop::openAddress(const std::u16string& address) {
    opened.push_back(address);
    return !launchFails;
}

} // namespace snipvault::fake
