#include "ui/HistoryForm.h"

namespace snipvault {

HistoryForm::HistoryForm() : LayoutForm(historyLayout()) {
    Search = get<TextBox>("Search");
    List = get<ListBox>("List");
    Note = get<Label>("Note");
    cmdCopy = get<CommandButton>("cmdCopy");
    cmdDelete = get<CommandButton>("cmdDelete");
    cmdMakeSaved = get<CommandButton>("cmdMakeSaved");
    cmdClear = get<CommandButton>("cmdClear");
    mnuSlots = get<MenuItem>("mnuSlots");
    for (int i = 0; i < kSlots; ++i)
        mnuSlot[i] = get<MenuItem>("mnuSlot", i);
    PasteTimer.setEnabled(false);
    setIcon(Picture::AppIcon);
    setShownWhereUserIs(true);
}

} // namespace snipvault
