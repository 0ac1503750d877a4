#include "platform/fake/FakeHotkeys.h"

#include <utility>

namespace snipvault::fake {

bool FakeHotkeys::bind(int id, HotkeyKey key) {
    const std::string name = key.name();
    log.push_back("register " + std::to_string(id) + " " + name);
    if (heldElsewhere.count(name)) return false;
    for (auto& [otherId, otherKey] : registered)
        if (otherKey == name && otherId != id) return false;
    if (registered.count(id)) return false;
    registered[id] = name;
    return true;
}

bool FakeHotkeys::unbind(int id) {
    log.push_back("unregister " + std::to_string(id));
    return registered.erase(id) > 0;
}

void FakeHotkeys::listen(Pressed p) {
    log.push_back("listen");
    pressed = std::move(p);
}

void FakeHotkeys::stopListening() {
    log.push_back("stop listening");
    pressed = nullptr;
}

void FakeHotkeys::pressHotkey(int id) {
    if (pressed) pressed(id);
}

} // namespace snipvault::fake
