// Pictures of windows for the window tests: what a person would see, saved as PNG files under the
// build tree's test artifacts so that they can be looked at after a run.
#pragma once

#include <string>

#include "support/artifacts.h"

class wxColour;
class wxWindow;

namespace test {

// Shows the window, lets the toolkit lay it out, and saves what it draws (the window and its
// children, whatever lies over it on the screen) as
// <artifacts>/<name>.png. Returns the file's path, or an empty string when nothing could be saved.
std::string SaveWindowPicture(wxWindow* window, const std::string& name);

// Saves what a GTK widget already on the screen draws (a native window the program does not make
// as a wx window, such as a message box) as <artifacts>/<name>.png. Returns the file's path, or
// an empty string when nothing could be saved.
std::string SaveNativeWidgetPicture(void* gtkWidget, const std::string& name);

// The colour of the pixel (x, y) of a PNG picture; an invalid colour when the file cannot be read
// or the point lies outside it.
wxColour PictureColourAt(const std::string& path, int x, int y);

}  // namespace test
