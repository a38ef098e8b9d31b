// Waiting for a window's layout after a change of size or a show: the toolkit asks the X server
// for a top-level window's new size and lays the window out when the server's answer comes, and a
// loaded server may answer late. A late answer to an earlier request (the size the window was
// shown at) sizes the window back for a moment: what a test reads in between is that old layout.
#pragma once

class wxWindow;

namespace test {

// Lets the toolkit run until the X server has answered every request made so far and each answer
// is handled, and until the window and its parents below the top-level window are laid out at
// the sizes the program gave them (their size events sent). For windows whose size the program
// sets (panels, lists), not for controls the toolkit may give more room than asked. False when
// that does not happen before the hung-test deadline.
bool WaitForLayout(wxWindow* window);

}  // namespace test
