#include "platform/fake/FakeTray.h"

namespace snipvault::fake {

bool FakeTray::show(int id, Picture picture, const std::u16string& tip) {
    log.push_back(shown || !hasTray || refuseAdds > 0 ? "add refused" : "add");
    if (!shown && refuseAdds > 0)
        --refuseAdds;
    else if (!shown && hasTray) {
        shown = true;
        current = Icon{id, picture, tip};
        return true;
    }
    return false;
}

void FakeTray::change(int id, Picture picture, const std::u16string& tip) {
    log.push_back("modify " + std::to_string(static_cast<int>(picture)));
    if (shown && id == current.id) current = Icon{id, picture, tip};
}

void FakeTray::remove(int id) {
    log.push_back("delete");
    if (!shown || id != current.id) return;
    shown = false;
    if (whileDeleting) std::exchange(whileDeleting, nullptr)();
}

void FakeTray::showMessage(const std::u16string& title, const std::u16string& text) {
    messages.push_back(title + u": " + text);
}

} // namespace snipvault::fake
