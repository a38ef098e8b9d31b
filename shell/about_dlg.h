// The about box "Informazioni su Quorvane": the product, its version, the build date and the
// maker's notice.
#pragma once

#include <wx/dialog.h>

#include <string>

class wxWindow;

namespace qorn {

inline constexpr const char* kAboutCaption = "Informazioni su Quorvane";
inline constexpr const char* kAboutBuildPrefix = "Ultima data di compilazione: ";
extern const char* const kAboutNotice;

// The build date and time given as the compiler's __DATE__ ("Mmm dd yyyy") and __TIME__
// ("hh:mm:ss") texts, formatted "%02d/%02d/%04d - %02d:%02d:%02d"; empty when they cannot be read.
std::string FormatBuildDate(const char* date, const char* time);
// When this program was built, in that form.
std::string BuildDateText();
// "Ultima data di compilazione: <date> / CV12".
std::string AboutBuildLine();

class CAboutDlg : public wxDialog {
 public:
  explicit CAboutDlg(wxWindow* parent);
};

// Runs the about box modally.
void ShowAboutBox(wxWindow* parent);

}  // namespace qorn
