#pragma once

#include "ui/LayoutForm.h"

#include <array>

namespace snipvault {

// The History window: a search box over the list of texts the clipboard held, and its commands.
class HistoryForm : public LayoutForm {
  public:
    static constexpr int kSlots = kSavedCount;

    HistoryForm();

    TextBox* Search;
    ListBox* List;
    Label* Note;
    CommandButton* cmdCopy;
    CommandButton* cmdDelete;
    CommandButton* cmdMakeSaved;
    CommandButton* cmdClear;
    MenuItem* mnuSlots;
    std::array<MenuItem*, kSlots> mnuSlot;

    // Paces the paste into the window that had the focus, which gets it back only once this
    // window is gone.
    Timer PasteTimer{100};
    Timer* timer() override { return &PasteTimer; }
};

} // namespace snipvault
