// The window id of a program command in menus and toolbars, and back: wxWidgets takes menu ids
// below 32768 only, so the command numbers are moved down by a fixed amount (clear of the
// standard ids).
#pragma once

namespace qorn {

inline constexpr int kCommandIdShift = 30000;
constexpr int ToWindowId(int commandId) { return commandId - kCommandIdShift; }
constexpr int ToCommandId(int windowId) { return windowId + kCommandIdShift; }

}  // namespace qorn
