/*
 * Holds the design tables of the two windows as constant data and hands them out through two
 * accessors. LayoutForm walks a FormSpec once at construction, controls first and then menus, so
 * row order is creation order and, within one parent, menu order. SvForm and TextEditForm then
 * look the created objects up by name and index, so a renamed row, another kind or a smaller count
 * makes their constructors throw.
 */
#include "ui/Layout.h"

namespace snipvault {
namespace {

// A rect is left, top, width, height in twips. Rows with a count are arrays stacked by the step:
// Text element 9 stands at 420 + 9 * 420 = 4200 and ends at 4515, just above the buttons at 4620.
// A larger count or step would run into them.
constexpr ControlSpec kSvControls[] = {
    {Kind::Label, "Label2", 0, {120, 120, 1035, 255}, 0, u"Saved Texts:", 0, Picture::None},
    {Kind::Label, "Label3", 0, {3000, 120, 1095, 315}, 0, u"Recent Texts:", 0, Picture::None},
    {Kind::Line, "Line1", 0, {0, 0, 5940, 0}, 0, nullptr, 0, Picture::None},
    {Kind::CommandButton,
     "TextBut",
     10,
     {120, 420, 375, 315},
     420,
     nullptr,
     kDisabled | kGraphical,
     Picture::None},
    {Kind::TextBox, "Hot", 10, {600, 420, 315, 315}, 420, nullptr, 0, Picture::None},
    {Kind::TextBox, "Text", 10, {1020, 420, 1815, 315}, 420, nullptr, kMultiLine, Picture::None},
    {Kind::CommandButton,
     "RecentBut",
     8,
     {3000, 420, 375, 315},
     420,
     nullptr,
     kDisabled | kGraphical,
     Picture::None},
    {Kind::TextBox, "Recent", 8, {3480, 420, 2295, 315}, 420, nullptr, kMultiLine, Picture::None},
    {Kind::CommandButton,
     "cmdSave",
     0,
     {120, 4620, 855, 375},
     0,
     u"&Save",
     kDefault,
     Picture::None},
    {Kind::CommandButton,
     "Minimizer",
     0,
     {1080, 4620, 975, 375},
     0,
     u"&Minimize",
     0,
     Picture::None},
    {Kind::Label, "Label1", 0, {2340, 4680, 615, 255}, 0, u"Current:", 0, Picture::None},
    {Kind::TextBox, "Current", 0, {3060, 4620, 2715, 315}, 0, nullptr, 0, Picture::None},
    {Kind::CommandButton,
     "cmdClose",
     0,
     {3540, 3900, 855, 375},
     0,
     u"&Close",
     kInvisible,
     Picture::None},
    {Kind::CommandButton,
     "Picbut",
     0,
     {3060, 3960, 375, 315},
     0,
     nullptr,
     kInvisible | kDisabled | kGraphical,
     Picture::Copy},
    {Kind::Image, "icon2", 0, {4500, 3960, 240, 240}, 0, nullptr, kInvisible, Picture::Alert},
    {Kind::Image, "icon1", 0, {4860, 3960, 240, 240}, 0, nullptr, kInvisible, Picture::Normal},
};

// A parent must stand above its children, because LayoutForm looks it up among the items already
// made. The mnuText row becomes ten items with indexes 0 to 9, placed between the two separators.
constexpr MenuSpec kSvMenus[] = {
    {"mnuFile", 0, u"&File", "", 0},
    {"mnuOpen", 0, u"&Open", "mnuFile", kInvisible},
    {"mnuAbout", 0, u"&About", "mnuFile", kInvisible},
    {"mnuOptions", 0, u"O&ptions", "mnuFile", 0},
    {"mnuSameDir", 0, u"&Keep ini in same folder", "mnuOptions", 0},
    {"noHotkeys", 0, u"&Don't use hotkeys", "mnuOptions", 0},
    {"SaveEach", 0, u"&Save each time clipboard changes", "mnuOptions", 0},
    {"Topper", 0, u"Keep On &Top", "mnuOptions", 0},
    {"mnuLogin", 0, u"Start at &login", "mnuOptions", 0},
    {"mnuLine1", 0, u"-", "mnuFile", 0},
    {"mnuText", 10, u"[No Text]", "mnuFile", 0},
    {"mnuLine2", 0, u"-", "mnuFile", 0},
    {"mnuClose", 0, u"&Close", "mnuFile", 0},
    {"mnuHelp", 0, u"&Help", "", 0},
    {"mnuHowTo", 0, u"&How to use...", "mnuHelp", 0},
    {"mnuCheck", 0, u"&Check for updates", "mnuHelp", 0},
    {"mnuLine3", 0, u"-", "mnuHelp", 0},
    {"mnuAbout2", 0, u"&About", "mnuHelp", 0},
};

// The three booleans are sizable, minimize button and maximize button: this window has a fixed
// size and can only be minimized.
constexpr FormSpec kSv = {
    "sv", u"Snipvault", {150, 720, 5940, 5130}, false, true, false, kSvControls, kSvMenus,
};

constexpr ControlSpec kTextEditControls[] = {
    {Kind::TextBox,
     "Text1",
     0,
     {120, 120, 4455, 2535},
     0,
     nullptr,
     kMultiLine | kScrollBars,
     Picture::None},
    {Kind::CommandButton, "Sav", 0, {1020, 2760, 1095, 375}, 0, u"&Save", 0, Picture::None},
    {Kind::CommandButton, "Clos", 0, {2460, 2760, 1095, 375}, 0, u"&Close", 0, Picture::None},
};

// The empty last member gives the editor no menu bar.
constexpr FormSpec kTextEdit = {
    "TextEdit", u"", {60, 345, 4680, 3195}, true, true, true, kTextEditControls, {},
};

} // namespace

// The reference and the spans inside it point to static tables, so they stay valid for the whole
// run.
const FormSpec& svLayout() {
    return kSv;
}
const FormSpec& textEditLayout() {
    return kTextEdit;
}

} // namespace snipvault
