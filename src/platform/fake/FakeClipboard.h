#pragma once

#include "platform/Clipboard.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace snipvault::fake {

// In-memory clipboard. `busy` makes the next operations fail as if another program held the
// clipboard open: each failing call takes one from the count.
class FakeClipboard : public Clipboard {
  public:
    std::optional<bool> holds(ClipboardKind kind) override;
    std::optional<std::u16string> text() override;
    bool setText(const std::u16string& text) override;
    bool clear() override;
    bool textIsPrivate() override { return isPrivate; }
    // Tells of every change another program makes, unless `silent` (a clipboard that cannot).
    bool watchChanges(std::function<void()> changed) override {
        if (silent) return false;
        onChange = std::move(changed);
        return true;
    }

    // Another program puts a text or other kinds of data on the clipboard.
    void copyText(const std::u16string& text);
    void copyFormats(std::set<ClipboardKind> formats);

    std::set<ClipboardKind> formats;
    std::u16string content; // the text, while formats holds Text
    bool isPrivate = false;
    int busy = 0; // the next `busy` calls fail
    bool silent = false;
    std::function<void()> onChange;
    std::set<int> failCalls; // call numbers (1-based, counting every call) that fail
    int calls = 0;
    std::vector<std::string>
        log; // "holds text" (or another kind), "text", "clear", "setText <utf8>"

    // Tells the watcher, as the system does after every change.
    void changed();

  private:
    bool fails();
};

} // namespace snipvault::fake
