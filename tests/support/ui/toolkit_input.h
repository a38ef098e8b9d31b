// What reaches the program's windows from outside, made in the process and handed to the
// toolkit's own dispatch, never through the X server's input: keys pressed on a window (the
// top-level window, then its focused widget, the program's key handlers and accelerators, the
// menus' accelerators), and a top-level window moved as a window manager moves it.
#pragma once

class wxWindow;

namespace test {

// The modifiers held with a key.
inline constexpr unsigned kKeyShift = 1u << 0;    // GDK_SHIFT_MASK
inline constexpr unsigned kKeyControl = 1u << 2;  // GDK_CONTROL_MASK
inline constexpr unsigned kKeyAlt = 1u << 3;      // GDK_MOD1_MASK

// Presses and releases the key (a GDK key value: 's' for the S key, 0xff0d for Return) with the
// modifiers on the top-level window of window, which passes it to whatever has the focus there.
// False when the toolkit's functions or the window's native window cannot be had.
bool PressKey(wxWindow* window, unsigned keyval, unsigned modifiers = 0);

// Moves the top-level window through the toolkit, not through the program's own calls: the
// window system reports the move to the program as it reports a window manager's placing.
bool MoveAsWindowManager(wxWindow* topLevel, int x, int y);

}  // namespace test
