#pragma once

// Plain values that the program and its ports pass to each other. Depends on nothing.

#include <array>
#include <cstdint>
#include <string>

namespace snipvault {

// How many saved and recent entries there are; the store file and every window follow these.
inline constexpr int kSavedCount = 10;
inline constexpr int kRecentCount = 8;

// Pictures are named, not loaded: each front end draws its own artwork for them.
enum class Picture : std::uint8_t { None, Copy, Normal, Alert, AppIcon };

// Geometry in twips (1/1440 inch), floating point as the layouts give it.
struct Rect {
    double left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// What changed on a control; a view re-reads that property from the model.
enum class Prop {
    Text,
    Caption,
    Enabled,
    Visible,
    ToolTip,
    Picture,
    Checked,
    Geometry,
    WindowState,
    Topmost,
    AccessibleName,
    Rows,     // a list's rows were replaced
    Selection // a list's selected row moved
};

// Keys a window acts on itself rather than the focused box; each front end reads them from its own
// key codes, with the shift state (kShiftDown, kCtrlDown, kAltDown) held at the time.
enum class Key { Other, Enter, F2, Escape, Up, Down, PageUp, PageDown, Delete };
inline constexpr int kShiftDown = 1, kCtrlDown = 2, kAltDown = 4;

enum class Kind { Form, Label, Line, TextBox, CommandButton, Image, MenuItem, ListBox };

enum class WindowState : std::int16_t { Normal = 0, Minimized = 1, Maximized = 2 };
enum class ScaleMode : std::int16_t { Twips = 1, Pixels = 3 };
enum class MouseButton : std::int16_t { None = 0, Left = 1, Right = 2, Middle = 4 };

// The ways a user can change a text box's content other than moving the caret. Each front end
// maps its own events to these and asks the box whether it takes them.
enum class EditAction { Type, Paste, Cut, Copy, Delete, Undo, Redo, ContextMenu, Drop, Compose };

} // namespace snipvault
