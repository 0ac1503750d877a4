#pragma once

#include <string>

namespace snipvault {

inline constexpr int kMbYesNoCancel = 3;
inline constexpr int kMbYesNo = 4;
inline constexpr int kMbIconInformation = 64;
inline constexpr int kMbIconExclamation = 48;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;
inline constexpr int kIdCancel = 2;

// Modal boxes; the name keeps clear of the Windows headers' MessageBox macro.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // A modal message box; returns the button chosen (kIdYes, kIdNo, kIdCancel, 1 for OK).
    virtual int MsgBox(const std::u16string& text, int style, const std::u16string& title) = 0;
};

} // namespace snipvault
