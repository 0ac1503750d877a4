#include "ui/SvForm.h"

namespace snipvault {

SvForm::SvForm() : LayoutForm(svLayout()) {
    for (int i = 0; i < kSaved; ++i) {
        TextBut[i] = get<CommandButton>("TextBut", i);
        Hot[i] = get<TextBox>("Hot", i);
        Hot[i]->setToolTip(u"No shortcut key has been set");
        Text[i] = get<TextBox>("Text", i);
        Text[i]->setToolTip(u"Double-click, F2 or Alt+Enter: edit in a window of its own");
        mnuText[i] = get<MenuItem>("mnuText", i);
    }
    for (int i = 0; i < kRecent; ++i) {
        RecentBut[i] = get<CommandButton>("RecentBut", i);
        Recent[i] = get<TextBox>("Recent", i);
    }
    Current = get<TextBox>("Current");
    cmdSave = get<CommandButton>("cmdSave");
    Minimizer = get<CommandButton>("Minimizer");
    cmdClose = get<CommandButton>("cmdClose");
    Picbut = get<CommandButton>("Picbut");
    icon1 = get<Image>("icon1");
    icon2 = get<Image>("icon2");
    mnuFile = get<MenuItem>("mnuFile");
    mnuOpen = get<MenuItem>("mnuOpen");
    mnuHistory = get<MenuItem>("mnuHistory");
    mnuAbout = get<MenuItem>("mnuAbout");
    mnuOptions = get<MenuItem>("mnuOptions");
    mnuSameDir = get<MenuItem>("mnuSameDir");
    noHotkeys = get<MenuItem>("noHotkeys");
    SaveEach = get<MenuItem>("SaveEach");
    Topper = get<MenuItem>("Topper");
    mnuPaste = get<MenuItem>("mnuPaste");
    mnuLogin = get<MenuItem>("mnuLogin");
    mnuKeepHistory = get<MenuItem>("mnuKeepHistory");
    mnuClose = get<MenuItem>("mnuClose");
    mnuHelp = get<MenuItem>("mnuHelp");
    mnuHowTo = get<MenuItem>("mnuHowTo");
    mnuCheck = get<MenuItem>("mnuCheck");
    mnuAbout2 = get<MenuItem>("mnuAbout2");
    setIcon(Picture::AppIcon);
}

TextEditForm::TextEditForm() : LayoutForm(textEditLayout()) {
    Text1 = get<TextBox>("Text1");
    Sav = get<CommandButton>("Sav");
    Clos = get<CommandButton>("Clos");
}

} // namespace snipvault
