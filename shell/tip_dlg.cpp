/*
 * Shows one line of a text file at a time in a dialog and remembers in the profile where reading
 * stopped. CTipFile owns the open stream: its constructor reads the first tip, NextTip reads
 * further ones and its destructor saves the offset, so building and destroying the object is
 * enough to move on by one tip. CTipDlg holds a CTipFile and hands it to the panel, which paints
 * the current tip. The dialog stores the start-up choice in OnOk, while the position is stored
 * whichever way the dialog ends.
 */
#include "shell/tip_dlg.h"

#include <sys/stat.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <cstring>
#include <ctime>

#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/prompter.h"
#include "platform/regular_file.h"
#include "ui/wx_text.h"

namespace qorn {

// ---- CTipFile ----

CTipFile::CTipFile(Profile& profile, const std::string& path) : profile_(profile) {
  showAtStartup_ = profile_.GetInt(kTipSection, kTipStartUpKey, 0) == 0;
  long position = profile_.GetInt(kTipSection, kTipFilePosKey, 0);
  // Only a regular file: a FIFO under the name would hold the start in its open.
  file_ = OpenRegularFileStream(path);
  // Without a file the stored stamp and position stay untouched, and the destructor skips its
  // write too.
  if (!file_) return;
  const std::string stamp = FileTimeText(path);
  // An offset fits only the file it was saved from: after a change it could fall in the middle of
  // a line.
  if (stamp != profile_.GetString(kTipSection, kTipTimeStampKey, "")) {
    profile_.WriteString(kTipSection, kTipTimeStampKey, stamp);
    position = 0;
  }
  // A position at the end of the file needs no special case: the first read fails and NextTip goes
  // back to the top.
  Seek(position);
  NextTip();
}

CTipFile::~CTipFile() {
  if (!file_) return;
  const long position = std::ftell(file_);
  // ftell gives -1 on failure, and the stored offset then stays. The offset is already past the
  // tip on show, so the next run begins with the one after it.
  if (position >= 0) profile_.WriteInt(kTipSection, kTipFilePosKey, static_cast<int>(position));
  std::fclose(file_);
}

std::string CTipFile::FileTimeText(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  struct tm local;
  if (!localtime_r(&st.st_mtime, &local)) return {};
  char buffer[64];
  // asctime_r needs room for at least 26 bytes and ends its text with a line feed, which the loop
  // below removes.
  if (!asctime_r(&local, buffer)) return {};
  std::string text = buffer;
  while (!text.empty() && std::strchr(" \t\r\n", text.back())) text.pop_back();
  return text;
}

void CTipFile::Seek(long offset) {
  // A successful fseek also clears the end-of-file mark, without which the reads after the wrap in
  // NextTip could go on failing.
  if (std::fseek(file_, offset, SEEK_SET) == 0) return;
  MessageRequest request;
  request.text = kTipSeekErrorText;
  request.kind = MessageKind::Error;
  CurrentPrompter().ShowMessage(request);
}

bool CTipFile::ReadPiece(std::string* piece) {
  // The extra byte is for the terminating zero. The rest of a line longer than 999 characters
  // comes with the next call.
  char buffer[kMaxTipLength + 1];
  if (!std::fgets(buffer, sizeof buffer, file_)) return false;
  *piece = buffer;
  // The file may come with CR LF line ends: the tip ends with a line feed either way.
  if (piece->size() >= 2 && piece->compare(piece->size() - 2, 2, "\r\n") == 0)
    piece->erase(piece->size() - 2, 1);
  return true;
}

void CTipFile::NextTip() {
  if (!file_) return;
  bool wrapped = false;
  std::string piece;
  for (;;) {
    if (!ReadPiece(&piece)) {
      // After the last tip, the first again; a file without any tip ends the search.
      if (wrapped) {
        tip_.clear();
        return;
      }
      wrapped = true;
      Seek(0);
      continue;
    }
    const char first = piece[0];
    // The test looks at the start of a piece, so a later piece of an overlong line is skipped too
    // when it begins with a blank or a semicolon.
    if (first == ' ' || first == '\t' || first == '\n' || first == '\r' || first == ';') continue;
    tip_ = piece;
    return;
  }
}

void CTipFile::StoreShowAtStartup(bool checked) {
  showAtStartup_ = checked;
  // The stored value is the reverse of the flag, so a missing value, read as 0, means that tips
  // are shown.
  profile_.WriteInt(kTipSection, kTipStartUpKey, checked ? 0 : 1);
}

std::string TipsFilePath() {
  const std::string folder = InstallFolder();
  // An empty path rather than the bare file name, which would be looked up in the current
  // directory.
  return folder.empty() ? std::string() : JoinNative(folder, kTipsFileName);
}

TipLayout ComputeTipLayout(const TipRect& frame, const TipRect& tipArea, int bulbX, int bulbY) {
  TipLayout layout;
  layout.frame = frame;
  // The band ends 10 pixels before the tip text. With the panel's tip at x 60 it is 50 wide, which
  // leaves 12 on each side of the bulb.
  layout.band = {frame.x, frame.y, tipArea.x - 10 - frame.x, frame.height};
  layout.bulb = {bulbX, bulbY, kTipBulbWidth, kTipBulbHeight};
  // With the bulb at y 10 the line lies at 10 + 32 + 6 = 48, and the panel starts the tip text at
  // 58.
  layout.line = {frame.x, layout.bulb.Bottom() + 6, frame.width, 1};
  layout.heading = {tipArea.x, bulbY, tipArea.width, tipArea.Bottom() - bulbY};
  layout.tip = tipArea;
  return layout;
}

// ---- The painted part of the dialog ----

namespace {

wxRect ToRect(const TipRect& r) { return wxRect(r.x, r.y, r.width, r.height); }

// Breaks a text into lines that fit a width (words kept whole unless one alone is too wide).
wxArrayString WrapText(wxDC& dc, const wxString& text, int width) {
  wxArrayString lines;
  wxString paragraph;
  auto flush = [&](const wxString& para) {
    wxString line;
    wxString word;
    auto addWord = [&](const wxString& w) {
      const wxString candidate = line.empty() ? w : line + " " + w;
      // A word put on an empty line is not measured: one that is too wide gets a line of its own
      // and is cut by the clipping in OnPaint.
      if (line.empty() || dc.GetTextExtent(candidate).GetWidth() <= width) {
        line = candidate;
      } else {
        lines.Add(line);
        line = w;
      }
    };
    for (wxUniChar c : para) {
      if (c == ' ' || c == '\t') {
        if (!word.empty()) addWord(word);
        word.clear();
      } else {
        word += c;
      }
    }
    if (!word.empty()) addWord(word);
    // Also runs for an empty paragraph, which keeps the blank line.
    lines.Add(line);
  };
  for (wxUniChar c : text) {
    if (c == '\n') {
      flush(paragraph);
      paragraph.clear();
    } else if (c != '\r') {
      paragraph += c;
    }
  }
  // A text that ends with a line feed leaves nothing here, so it gains no blank line at the end.
  if (!paragraph.empty()) flush(paragraph);
  return lines;
}

void DrawBulb(wxDC& dc, const wxRect& at, const wxColour& background) {
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(background));
  dc.DrawRectangle(at);
  const int cx = at.x + at.width / 2;
  dc.SetPen(wxPen(wxColour(150, 120, 0)));
  dc.SetBrush(wxBrush(wxColour(255, 220, 60)));
  dc.DrawCircle(cx, at.y + 11, 10);
  dc.SetPen(wxPen(wxColour(90, 90, 90)));
  dc.SetBrush(wxBrush(wxColour(170, 170, 170)));
  dc.DrawRectangle(cx - 5, at.y + 20, 10, 8);
  dc.DrawLine(cx - 5, at.y + 23, cx + 5, at.y + 23);
  dc.DrawRectangle(cx - 3, at.y + 28, 6, 3);
}

class CTipPanel : public wxPanel {
 public:
  CTipPanel(wxWindow* parent, const CTipFile& rules) : wxPanel(parent), rules_(rules) {
    // wxAutoBufferedPaintDC needs this style: OnPaint covers the whole area itself, and no
    // separate erasing happens before it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(ConvertDialogToPixels(wxSize(253, 118)));
    Bind(wxEVT_PAINT, &CTipPanel::OnPaint, this);
  }

  TipLayout ComputeLayout() const {
    const wxSize size = GetClientSize();
    const TipRect frame{0, 0, size.GetWidth(), size.GetHeight()};
    const int bulbX = 12, bulbY = 10;
    const int tipX = bulbX + kTipBulbWidth + 12 + 10;
    const int tipY = bulbY + kTipBulbHeight + 6 + 10;
    // The lower bound of 10 keeps the width and height positive when the panel is smaller than its
    // margins.
    const TipRect tipArea{tipX, tipY, std::max(10, size.GetWidth() - tipX - 12),
                          std::max(10, size.GetHeight() - tipY - 10)};
    return ComputeTipLayout(frame, tipArea, bulbX, bulbY);
  }

 private:
  void OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const TipLayout layout = ComputeLayout();
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(window));
    dc.DrawRectangle(ToRect(layout.frame));
    dc.SetBrush(wxBrush(shadow));
    dc.DrawRectangle(ToRect(layout.band));
    DrawBulb(dc, ToRect(layout.bulb), shadow);
    dc.DrawRectangle(ToRect(layout.line));

    dc.SetTextForeground(text);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetFont(wxFontInfo(wxSize(0, 22)).Family(wxFONTFAMILY_SWISS).FaceName("Times").Bold());
    dc.SetClippingRegion(ToRect(layout.heading));
    dc.DrawText(ToWx(kTipHeading), layout.heading.x, layout.heading.y);
    dc.DestroyClippingRegion();

    dc.SetFont(wxFontInfo(wxSize(0, 16)).Family(wxFONTFAMILY_SWISS).FaceName("Arial"));
    const wxRect tip = ToRect(layout.tip);
    dc.SetClippingRegion(tip);
    int y = tip.y;
    for (const wxString& line : WrapText(dc, ToWx(rules_.Tip()), tip.width)) {
      dc.DrawText(line, tip.x, y);
      y += dc.GetCharHeight();
    }
    dc.DestroyClippingRegion();
  }

  // Held by reference, so after NextTip a Refresh is enough to paint the new tip.
  const CTipFile& rules_;
};

constexpr int kNextButtonId = 170;
constexpr int kStartupBoxId = 171;

}  // namespace

// ---- CTipDlg ----

CTipDlg::CTipDlg(wxWindow* parent, Profile& profile, const std::string& path)
    : wxDialog(parent, wxID_ANY, ToWx(kTipCaption)), rules_(profile, path) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  tipPanel_ = new CTipPanel(this, rules_);
  top->Add(tipPanel_, 1, wxEXPAND | wxALL, 10);

  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  startupBox_ = new wxCheckBox(this, kStartupBoxId, ToWx("&Mostra questa finestra all'avvio"));
  startupBox_->SetValue(rules_.ShowAtStartup());
  bottom->Add(startupBox_, 1, wxALIGN_CENTER_VERTICAL);
  nextButton_ = new wxButton(this, kNextButtonId, ToWx("Ancora..."));
  nextButton_->Enable(rules_.IsOpen());
  bottom->Add(nextButton_, 0, wxLEFT, 8);
  auto* close = new wxButton(this, wxID_OK, ToWx("Chiudi"));
  close->SetDefault();
  bottom->Add(close, 0, wxLEFT, 8);
  top->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);

  // The dialog gets its final size here, which the centring after it needs.
  SetSizerAndFit(top);
  CentreOnParent();
  Bind(wxEVT_BUTTON, &CTipDlg::OnOk, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CTipDlg::OnNext, this, kNextButtonId);
}

CTipDlg::~CTipDlg() = default;

int CTipDlg::ShowIfAvailable() {
  // The windows exist by now even without a file; just the modal loop is skipped.
  if (!rules_.IsOpen()) {
    wxBell();
    return wxID_CANCEL;
  }
  return ShowModal();
}

void CTipDlg::ShowNextTip() {
  rules_.NextTip();
  tipPanel_->Refresh();
}

bool CTipDlg::IsShowAtStartupChecked() const { return startupBox_->GetValue(); }

void CTipDlg::SetShowAtStartupChecked(bool checked) { startupBox_->SetValue(checked); }

void CTipDlg::OnOk(wxCommandEvent&) {
  rules_.StoreShowAtStartup(startupBox_->GetValue());
  // EndModal is valid only while ShowModal runs. A dialog shown without it is hidden and not
  // destroyed.
  if (IsModal())
    EndModal(wxID_OK);
  else
    Hide();
}

void CTipDlg::OnNext(wxCommandEvent&) { ShowNextTip(); }

void ShowTipOfTheDay(wxWindow* parent) {
  CTipDlg dialog(parent, UserProfile());
  dialog.ShowIfAvailable();
}

void ShowTipAtStartup(wxWindow* parent) {
  Profile& profile = UserProfile();
  if (profile.GetInt(kTipSection, kTipStartUpKey, 0) != 0) {
    // Not shown: the file moves on to its next tip all the same, as when the dialog is made; the
    // dialog's windows are not.
    CTipFile file(profile, TipsFilePath());
    return;
  }
  CTipDlg dialog(parent, profile);
  dialog.ShowIfAvailable();
}

}  // namespace qorn
