#pragma once

#include "ui/Control.h"

#include <span>

namespace snipvault {

// Design-time settings of a control, as flags.
enum LayoutFlag : unsigned {
    kDisabled = 1u << 0,
    kInvisible = 1u << 1,
    kGraphical = 1u << 2,
    kMultiLine = 1u << 3,
    kScrollBars = 1u << 4,
    kDefault = 1u << 5,
    kCheckable = 1u << 6, // a menu item that is an option: ticked or not, it can be ticked
};

// One row of a window's control table. A control array has count > 1 and its element i stands
// `step` twips below element 0.
struct ControlSpec {
    Kind kind;
    const char* name;
    int count; // 0: a single control, not an array
    Rect rect;
    double step;
    const char16_t* caption;
    unsigned flags;
    Picture picture;
    // What a screen reader calls the control, in the program's words; in an array "#" stands
    // for the element's number counted from 1. nullptr: the caption names it.
    const char16_t* accessibleName;
};

// One row of the menu tree; parent "" is the menu bar.
struct MenuSpec {
    const char* name;
    int count; // 0: a single item
    const char16_t* caption;
    const char* parent;
    unsigned flags;
};

// One row of the tab order: its controls from left to right. Where they are arrays, Tab visits
// element 0 of each, then element 1 of each, and so on: one row of the window per element.
struct TabRow {
    const char* names[3];
};

struct FormSpec {
    const char* name;
    const char16_t* caption;
    Rect rect;
    bool sizable, minButton, maxButton;
    std::span<const ControlSpec> controls;
    std::span<const MenuSpec> menus;
    // The order Tab visits the controls in, read by both front ends; controls it leaves out come
    // after, in the order of the control table. Empty: the order of the control table.
    std::span<const TabRow> tabOrder = {};
};

const FormSpec& svLayout();
const FormSpec& textEditLayout();
const FormSpec& historyLayout();

} // namespace snipvault
