/*
 * Shows a modal box with a reduced picture, the product's name and version, the build line and the
 * notice. The build line is put together from the compiler's date and time texts, which
 * FormatBuildDate parses, checks and writes with the day first; text it cannot read gives an empty
 * string, never a partial date.
 */
#include "shell/about_dlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <cstdio>
#include <cstring>

#include "shell/splash.h"
#include "shell/startup.h"
#include "ui/wx_text.h"

namespace qorn {

const char* const kAboutNotice =
    "Programma per l'organizzazione delle manifestazioni di tennistavolo.\n"
    "Copyright (C) NORBA. Tutti i diritti riservati.";

std::string FormatBuildDate(const char* date, const char* time) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (!date || !time) return {};
  char monthName[4] = {};
  int day = 0, year = 0, hours = 0, minutes = 0, seconds = 0;
  // The width in %3s leaves room for the terminator in the four characters of monthName.
  if (std::sscanf(date, "%3s %d %d", monthName, &day, &year) != 3) return {};
  if (std::sscanf(time, "%d:%d:%d", &hours, &minutes, &seconds) != 3) return {};
  int month = 0;
  // The index plus one is the month number, so "Mar" at index 2 gives 3; an unknown name leaves 0
  // and is refused below.
  for (int i = 0; i < 12; ++i)
    if (std::strcmp(monthName, kMonths[i]) == 0) month = i + 1;
  if (month == 0 || day < 1 || day > 31 || year < 1 || year > 9999 || hours < 0 || hours > 23 ||
      minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
    return {};
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d - %02d:%02d:%02d", day, month, year, hours,
                minutes, seconds);
  return buffer;
}

// Both macros are fixed when this source file is compiled, so the text changes only when this file
// is compiled again, not at each link.
std::string BuildDateText() { return FormatBuildDate(__DATE__, __TIME__); }

std::string AboutBuildLine() {
  char cv[32];
  std::snprintf(cv, sizeof cv, " / CV%d", kProgramCvNumber);
  return std::string(kAboutBuildPrefix) + BuildDateText() + cv;
}

CAboutDlg::CAboutDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, ToWx(kAboutCaption)) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // The splash picture, reduced, stands for the program's picture.
  wxBitmap picture = MakeSplashPicture();
  // Without a usable picture the row holds just the texts.
  if (picture.IsOk()) {
    wxImage image =
        picture.ConvertToImage().Scale(kSplashWidth / 4, kSplashHeight / 4, wxIMAGE_QUALITY_HIGH);
    row->Add(new wxStaticBitmap(this, wxID_ANY, wxBitmap(image)), 0, wxALL, 10);
  }
  auto* texts = new wxBoxSizer(wxVERTICAL);
  auto* name = new wxStaticText(this, wxID_ANY, ToWx(kProductName));
  name->SetFont(name->GetFont().Bold().Larger());
  texts->Add(name, 0, wxBOTTOM, 6);
  texts->Add(new wxStaticText(this, 1221, ToWx(ProgramVersionText())), 0, wxBOTTOM, 4);
  texts->Add(new wxStaticText(this, 1212, ToWx(AboutBuildLine())), 0, wxBOTTOM, 8);
  texts->Add(new wxStaticText(this, 1546, ToWx(kAboutNotice)), 0);
  row->Add(texts, 1, wxALL, 10);
  top->Add(row, 1, wxEXPAND);
  auto* ok = new wxButton(this, wxID_OK, "OK");
  ok->SetDefault();
  top->Add(ok, 0, wxALIGN_RIGHT | wxALL, 10);
  SetSizerAndFit(top);
  CentreOnParent();
}

void ShowAboutBox(wxWindow* parent) {
  CAboutDlg dialog(parent);
  dialog.ShowModal();
}

}  // namespace qorn
