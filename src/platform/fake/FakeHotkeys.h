#pragma once

#include "platform/Hotkeys.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace snipvault::fake {

class FakeHotkeys : public Hotkeys {
  public:
    void listen(Pressed pressed) override;
    void stopListening() override;
    bool bind(int id, HotkeyKey key) override;
    bool unbind(int id) override;

    // Ctrl+Shift+key of that id pressed, as the system reports it: heard only while listened to.
    void pressHotkey(int id);

    std::map<int, std::string> registered; // id -> key name, "A" or "F1"
    std::set<std::string> heldElsewhere;   // key names another program holds
    Pressed pressed;
    std::vector<std::string> log; // "register 0 A", "unregister 20", "listen", "stop listening"
};

} // namespace snipvault::fake
