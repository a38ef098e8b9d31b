/*
 * Captures a window as the screen shows it and saves it as a PNG in an artifacts folder, returning
 * the file's path. SaveWindowPicture shows and repaints the window, lets events run for at least
 * 200 ms, then copies its screen rectangle into a bitmap; an empty string reports failure.
 */
#include "support/window_picture.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/wx.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace test {

std::string ArtifactsFolder() {
  // The test binaries live in <tree>/tests/<folder>/ (or one level deeper for nested folders);
  // the build tree is the nearest parent holding CMakeCache.txt.
  std::error_code ec;
  fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
  while (!dir.empty() && dir != dir.root_path() && !fs::exists(dir / "CMakeCache.txt"))
    dir = dir.parent_path();
  // Reached when no parent holds CMakeCache.txt, and also when the link can't be read, which
  // leaves the path empty.
  if (dir.empty() || dir == dir.root_path()) dir = fs::temp_directory_path();
  const fs::path artifacts = dir / "artifacts";
  fs::create_directories(artifacts, ec);
  return artifacts.string();
}

std::string SaveWindowPicture(wxWindow* window, const std::string& name) {
  if (window == nullptr) return std::string();
  if (!window->IsShown()) window->Show();
  window->Raise();
  window->Refresh();
  window->Update();
  for (int i = 0; i < 10; ++i) {
    wxYield();
    wxMilliSleep(20);
  }
  const wxRect area = window->GetScreenRect();
  if (area.IsEmpty()) return std::string();
  wxBitmap bitmap(area.GetWidth(), area.GetHeight(), 24);
  {
    // This scope destroys the memory DC, which releases the bitmap before ConvertToImage reads it.
    wxScreenDC screen;
    wxMemoryDC memory(bitmap);
    if (!memory.Blit(0, 0, area.GetWidth(), area.GetHeight(), &screen, area.GetX(), area.GetY()))
      return std::string();
  }
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler());
  const std::string path = (fs::path(ArtifactsFolder()) / (name + ".png")).string();
  if (!bitmap.ConvertToImage().SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG))
    return std::string();
  return path;
}

}  // namespace test
