#pragma once

#include "ui/LayoutForm.h"

#include <array>

namespace snipvault {

// The main window `sv`: every control and menu item by its design name. The entry store is
// these text boxes; the options are the check marks of the Options menu's items.
class SvForm : public LayoutForm {
  public:
    static constexpr int kSaved = kSavedCount;
    static constexpr int kRecent = kRecentCount;

    SvForm();

    std::array<CommandButton*, kSaved> TextBut;
    std::array<TextBox*, kSaved> Hot;
    std::array<TextBox*, kSaved> Text;
    std::array<MenuItem*, kSaved> mnuText;
    std::array<CommandButton*, kRecent> RecentBut;
    std::array<TextBox*, kRecent> Recent;
    TextBox* Current;
    CommandButton* cmdSave;
    CommandButton* Minimizer;
    CommandButton* cmdClose;
    CommandButton* Picbut;
    Image* icon1;
    Image* icon2;

    MenuItem* mnuFile;
    MenuItem* mnuOpen;
    MenuItem* mnuHistory;
    MenuItem* mnuAbout;
    MenuItem* mnuOptions;
    MenuItem* mnuSameDir;
    MenuItem* noHotkeys;
    MenuItem* SaveEach;
    MenuItem* Topper;
    MenuItem* mnuPaste;
    MenuItem* mnuLogin;
    MenuItem* mnuKeepHistory;
    MenuItem* mnuClose;
    MenuItem* mnuHelp;
    MenuItem* mnuHowTo;
    MenuItem* mnuCheck;
    MenuItem* mnuAbout2;

    Timer Timer1{1000};
    Timer* timer() override { return &Timer1; }
};

// The editor window `TextEdit`.
class TextEditForm : public LayoutForm {
  public:
    TextEditForm();

    TextBox* Text1;
    CommandButton* Sav;
    CommandButton* Clos;
    // Whether the last change of Text1 left it different from the entry.
    bool changed = false;
};

} // namespace snipvault
