// The window id of a program command in menus and toolbars, and back: wxWidgets takes menu ids
// below 32768 only, so the command numbers are moved down by a fixed amount (clear of the
// standard ids).
#pragma once

namespace qorn {

inline constexpr int kCommandIdShift = 30000;
constexpr int ToWindowId(int commandId) { return commandId - kCommandIdShift; }
constexpr int ToCommandId(int windowId) { return windowId + kCommandIdShift; }

// Printing: the "&File" menu's items are removed from the menu bar at start-up; Ctrl+P and the
// command numbers reach the view in front.
inline constexpr int kCmdFilePrint = 57607;
inline constexpr int kCmdFilePrintPreview = 57609;
// The selected match's information ("Informazioni > Incontro selezionato"): the phase view in
// front answers it.
inline constexpr int kCmdMatchInfo = 32978;

}  // namespace qorn
