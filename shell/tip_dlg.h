// The tip of the day: one short hint per start, read in turn from the tips file of the
// installation folder ("Tips.tip"); the profile section "Tip" remembers where reading stopped,
// whether the person wants the tips at start-up, and which version of the file was read.
#pragma once

#include <wx/dialog.h>

#include <cstdio>
#include <string>

class wxCheckBox;
class wxButton;
class wxPanel;
class wxWindow;

namespace qorn {

class Profile;

// The profile section and its values.
inline constexpr const char* kTipSection = "Tip";
inline constexpr const char* kTipStartUpKey = "StartUp";      // 0 show at start-up, 1 do not
inline constexpr const char* kTipFilePosKey = "FilePos";      // byte offset of the next tip
inline constexpr const char* kTipTimeStampKey = "TimeStamp";  // the file's modification time
inline constexpr const char* kTipsFileName = "Tips.tip";
// Texts of the dialog.
inline constexpr const char* kTipCaption = "Aiuto del giorno";
inline constexpr const char* kTipHeading = "Lo sapevate che...";
inline constexpr const char* kTipSeekErrorText =
    "Errore di posizionamento nel file dei suggerimenti";

// The rules of the tips, without windows. The file is open from construction to destruction.
class CTipFile {
 public:
  // Longest tip: a longer line is read in pieces of this many characters, each one a tip.
  static constexpr int kMaxTipLength = 999;

  // Reads the profile values, opens the file and reads the first tip. A file whose modification
  // time differs from the stored one starts again from its beginning.
  CTipFile(Profile& profile, const std::string& path);
  // Stores the position of the next tip ("FilePos") and closes the file.
  ~CTipFile();
  CTipFile(const CTipFile&) = delete;
  CTipFile& operator=(const CTipFile&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  // The current tip, with its line end (a piece of a long line has none). Empty when the file
  // holds no tip at all.
  const std::string& Tip() const { return tip_; }
  // Reads the next tip, starting again at the top after the last one.
  void NextTip();

  // Whether the dialog is shown at start-up ("StartUp" is 0).
  bool ShowAtStartup() const { return showAtStartup_; }
  // What the dialog's OK stores: "StartUp" 0 when checked, 1 when not.
  void StoreShowAtStartup(bool checked);

  // The modification time of a file as the C library's text form without trailing blanks
  // ("Mon Jan  2 15:04:05 2006"); empty when it cannot be read.
  static std::string FileTimeText(const std::string& path);

 private:
  // Moves to an offset; a failure says so and reading goes on where the file stands.
  void Seek(long offset);
  // Reads one piece of a line (up to kMaxTipLength characters, its end included): false at the
  // end of the file.
  bool ReadPiece(std::string* piece);

  Profile& profile_;
  std::FILE* file_ = nullptr;
  std::string tip_;
  bool showAtStartup_ = true;
};

// Where the tips file lies: the installation folder's "Tips.tip".
std::string TipsFilePath();

// Areas of the painted part of the dialog, from the places of its controls (client coordinates).
struct TipRect {
  int x = 0, y = 0, width = 0, height = 0;
  int Right() const { return x + width; }
  int Bottom() const { return y + height; }
  bool operator==(const TipRect&) const = default;
};
struct TipLayout {
  TipRect frame;    // the whole painted area (window colour)
  TipRect band;     // the shadow band on the left
  TipRect bulb;     // the picture
  TipRect line;     // the 1-pixel line under the picture
  TipRect heading;  // "Lo sapevate che..."
  TipRect tip;      // the tip text
};
// The bulb picture's size.
inline constexpr int kTipBulbWidth = 26;
inline constexpr int kTipBulbHeight = 32;
// frame: the painted area; tipArea: where the tip text goes; bulbOrigin: the picture's place.
TipLayout ComputeTipLayout(const TipRect& frame, const TipRect& tipArea, int bulbX, int bulbY);

// The dialog "Aiuto del giorno" over the rules.
class CTipDlg : public wxDialog {
 public:
  explicit CTipDlg(wxWindow* parent, Profile& profile, const std::string& path = TipsFilePath());
  ~CTipDlg() override;

  CTipFile& Rules() { return rules_; }
  // Runs the dialog modally when the tips file is open; otherwise a beep.
  int ShowIfAvailable();

  // The "Ancora..." button: the next tip.
  void ShowNextTip();
  bool IsShowAtStartupChecked() const;
  void SetShowAtStartupChecked(bool checked);

 private:
  void OnOk(wxCommandEvent& event);
  void OnNext(wxCommandEvent& event);

  CTipFile rules_;
  wxPanel* tipPanel_ = nullptr;
  wxCheckBox* startupBox_ = nullptr;
  wxButton* nextButton_ = nullptr;
};

// The command "&? > Aiuto del giorno": shows the tip (or beeps without a tips file).
void ShowTipOfTheDay(wxWindow* parent);
// At start-up: shows the tip when the person wants it at start-up.
void ShowTipAtStartup(wxWindow* parent);

}  // namespace qorn
