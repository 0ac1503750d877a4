#pragma once

#include "app/App.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

namespace snipvault::test {

using fake::u16;
using fake::utf8;

// The whole program on the fake platform, started as a first run with an empty clipboard
// unless a test prepares the platform before calling start().
class AppFixture : public ::testing::Test {
  protected:
    fake::FakePlatform platform;
    App app{platform.ports(), u"file:///help/index.html"};

    SvForm& sv() { return app.sv(); }
    Forms& forms() { return app.forms(); }
    void start() { ASSERT_TRUE(app.start()); }
    void tick() { sv().Timer1.tick(); }
    void copy(const std::u16string& text) { platform.clipboard.copyText(text); }
    std::u16string recent(int i) { return sv().Recent[i]->text(); }
    fake::FakeView& view(Form& f) { return *platform.desktop.view(f); }
};

} // namespace snipvault::test
