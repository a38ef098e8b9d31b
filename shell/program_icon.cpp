#include "shell/program_icon.h"

#include <wx/bmpbndl.h>
#include <wx/icon.h>

#include <string>

#include "shell/program_icon_svg.h"

namespace qorn {

wxIconBundle ProgramIcons() {
  wxIconBundle icons;
  const std::string svg = kProgramIconSvg;
  const wxBitmapBundle drawing = wxBitmapBundle::FromSVG(svg.c_str(), wxSize(256, 256));
  if (!drawing.IsOk()) return icons;
  // The sizes a window's frame and the window list draw; larger pictures of the program come
  // from the desktop's icon itself (each size drawn here costs the start-up a rasterisation).
  for (int size : {16, 24, 32, 48, 64}) {
    const wxBitmap bitmap = drawing.GetBitmap(wxSize(size, size));
    if (!bitmap.IsOk()) continue;
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    if (icon.IsOk()) icons.AddIcon(icon);
  }
  return icons;
}

}  // namespace qorn
