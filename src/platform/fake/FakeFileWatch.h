#pragma once

#include "platform/FileWatch.h"

#include <functional>
#include <string>
#include <utility>

namespace snipvault::fake {

// A watch that tells only when a test says the file changed.
class FakeFileWatch : public FileWatch {
  public:
    bool watch(const std::string& path, std::function<void()> changed) override {
        watched = path;
        onChange = std::move(changed);
        return !refuse;
    }
    // The system tells of a change of the watched file.
    void changed() {
        if (onChange) onChange();
    }

    std::string watched;
    std::function<void()> onChange;
    bool refuse = false;
};

} // namespace snipvault::fake
