// Score sheets: filling a sheet from a match or a stored record, its layout on the 65 x 30 grid,
// its drawing, and the pages that carry one, two, three or six sheets.
#include "pdf/refertino.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "foundation/labels.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/member.h"
#include "model/refertino.h"
#include "model/team_formats.h"
#include "model/tournament.h"
#include "pdf/board_draw.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_haru.h"

namespace qorn {

namespace {

// Label rows of the report labels.
constexpr int kLabelUmpire = 18;
constexpr int kLabelWinner = 19;
constexpr int kLabelGroupMatch = 103;
constexpr int kLabelKnockoutMatch = 104;
constexpr int kLabelTopMatch = 105;

// The grid of a sheet.
constexpr double kUnitsAcross = 65;
constexpr double kUnitsUp = 30;

// The smallest font size a text is lowered to.
constexpr int kSmallestFont = 4;

// Callers number the sides 1 and 2 while the arrays are indexed 0 and 1, so each setter and getter
// with a side checks it here before subtracting one.
bool IsSide(int side) { return side == 1 || side == 2; }

// The getters return references, so a bad side needs an empty string that outlives the call; a
// local one would dangle.
const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

std::string Number(int value) { return StringFormat("%d", value); }

}  // namespace

std::string ScoreSheetText(const std::string& text) { return text; }

// ---- CRefertino ----

CRefertino::CRefertino()
    : m_winnerLabel(GetLabel(kLabelWinner)), m_umpireLabel(GetLabel(kLabelUmpire)) {
  m_language = GetLanguage();
}

// The range test relies on the three outcome codes being consecutive, from kSidePlayed up to
// kSideAbsent.
int CRefertino::SetSideOutcome(int side, int outcome) {
  if (!IsSide(side) || outcome < kSidePlayed || outcome > kSideAbsent) return 0;
  m_outcome[side - 1] = outcome;
  return 1;
}

int CRefertino::GetSideOutcome(int side) const { return IsSide(side) ? m_outcome[side - 1] : 0; }

// The limit is the best-of in force at the time of the call, so SetBestOf has to come first: on a
// new sheet, which starts at 5, the sixth pair of a best-of-seven match would be refused.
int CRefertino::AddScore(int side1, int side2) {
  if (static_cast<int>(m_scores.size()) >= m_bestOf) return 0;
  m_scores.emplace_back(side1, side2);
  return static_cast<int>(m_scores.size());
}

// Scores already held are not trimmed here, and Layout sizes its columns by this value, so it is
// set before any score is added.
int CRefertino::SetBestOf(int n) {
  if (n != 3 && n != 5 && n != 7) return 0;
  m_bestOf = n;
  return 1;
}

// The two scales are independent, so a box of other proportions than 65 to 30 stretches the grid.
// A box 650 wide and 300 high gives 10 points per unit both ways. Until this is called both scales
// are 0 and a drawing has no extent.
void CRefertino::SetBox(int x, int y, int width, int height) {
  m_boxX = x;
  m_boxY = y;
  m_boxW = width;
  m_boxH = height;
  m_sx = width / kUnitsAcross;
  m_sy = height / kUnitsUp;
}

void CRefertino::SetSideName(int side, const std::string& text) {
  if (IsSide(side)) m_sideName[side - 1] = text;
}
const std::string& CRefertino::GetSideName(int side) const {
  return IsSide(side) ? m_sideName[side - 1] : EmptyText();
}
void CRefertino::SetBib(int side, const std::string& text) {
  if (IsSide(side)) m_bib[side - 1] = text;
}
const std::string& CRefertino::GetBib(int side) const {
  return IsSide(side) ? m_bib[side - 1] : EmptyText();
}
void CRefertino::SetSecondBib(int side, const std::string& text) {
  if (IsSide(side)) m_secondBib[side - 1] = text;
}
const std::string& CRefertino::GetSecondBib(int side) const {
  return IsSide(side) ? m_secondBib[side - 1] : EmptyText();
}
void CRefertino::SetSecondLine(int side, const std::string& text) {
  if (IsSide(side)) m_secondLine[side - 1] = text;
}
const std::string& CRefertino::GetSecondLine(int side) const {
  return IsSide(side) ? m_secondLine[side - 1] : EmptyText();
}

// The order matters: PrepareTexts decides whether the bib column and second lines are used, Layout
// turns that into positions, and DrawFrame leaves the stroke colour and line width that the framed
// cells of DrawContents are drawn with.
int CRefertino::Draw(CPdfDocument& document) {
  PrepareTexts();
  Layout();
  DrawFrame(document);
  DrawContents(document);
  return 0;
}

void CRefertino::PrepareTexts() {
  // Cells keep their content between drawings, so they are reset first; otherwise a text or
  // alignment from an earlier drawing would survive a change of mode.
  for (CTextCell& cell : m_cells) cell = CTextCell();
  m_useBibColumn = m_bibColumn;
  m_useSecondLines = m_secondLines;
  const bool blank = m_mode == kRefertinoBlank;

  if (!blank) {
    m_cells[kName1].text = ScoreSheetText(m_sideName[0]);
    m_cells[kName2].text = ScoreSheetText(m_sideName[1]);
    // Names are centred by default; one that begins with '<' is set against the left side instead.
    for (Cell name : {kName1, kName2}) {
      if (!m_cells[name].text.empty() && m_cells[name].text[0] == '<') {
        m_cells[name].alignment = 0;
      }
    }
  }
  if (m_useBibColumn) {
    m_cells[kBib1].text = ScoreSheetText(m_bib[0]);
    m_cells[kBib2].text = ScoreSheetText(m_bib[1]);
    // With no bib on either side the column is given up and the names take its room. A doubles
    // sheet keeps its two columns even when they are empty. Only the flag of this drawing changes,
    // not the caller's setting.
    if (m_bib[0].empty() && m_bib[1].empty() && !m_doubles) m_useBibColumn = false;
    if (m_doubles) {
      m_cells[kSecondBib1].text = ScoreSheetText(m_secondBib[0]);
      m_cells[kSecondBib2].text = ScoreSheetText(m_secondBib[1]);
    }
  }
  if (m_useSecondLines) {
    m_cells[kSecondLine1].text = ScoreSheetText(m_secondLine[0]);
    m_cells[kSecondLine2].text = ScoreSheetText(m_secondLine[1]);
    // Second lines that are both empty are dropped, which lets Layout give the names the full
    // height of their row.
    if (m_secondLine[0].empty() && m_secondLine[1].empty()) m_useSecondLines = false;
  }
  if (m_mode == kRefertinoDecided) m_cells[kWinnerName].text = ScoreSheetText(m_winnerName);
  if (!blank) m_cells[kUmpireName].text = ScoreSheetText(m_umpireName);
  m_cells[kWinnerLabel].text = m_winnerLabel;
  m_cells[kUmpireLabel].text = m_umpireLabel;
  if (!blank) {
    m_cells[kCompetition].text = ScoreSheetText(m_competition);
    m_cells[kPhase].text = ScoreSheetText(m_phase);
    m_cells[kMatchLine].text =
        std::string(m_consolation ? "CONSOLAZIONE " : "") + ScoreSheetText(m_matchLine);
  }
  if (m_mode == kRefertinoDecided) {
    // Sets needed to win, rounded up from half: 3 gives 2.01 and so 2, 5 gives 3.01 and so 3, 7
    // gives 4.01 and so 4.
    const int needed = static_cast<int>(m_bestOf * 0.5 + 0.51);
    const bool absent1 = m_outcome[0] == kSideAbsent;
    const bool absent2 = m_outcome[1] == kSideAbsent;
    std::string won1;
    std::string won2;
    // An absence overrides the scores held: the side present gets the full winning count against
    // 0, and with both absent neither gets a number.
    if (absent1 && absent2) {
      won1 = won2 = std::string(1, kSheetBullet);
    } else if (absent1) {
      won1 = "0";
      won2 = Number(needed);
    } else if (absent2) {
      won1 = Number(needed);
      won2 = "0";
    } else {
      // Only the pairs won by side 1 are counted and the rest go to side 2, so the two figures add
      // up to the pairs held. With 11-5, 8-11, 11-9 and 11-7 the result is 3 and 1.
      int first = 0;
      for (const auto& pair : m_scores) {
        if (pair.first > pair.second) ++first;
      }
      won1 = Number(first);
      won2 = Number(static_cast<int>(m_scores.size()) - first);
    }
    m_cells[kSetsWon1].text = won1;
    m_cells[kSetsWon2].text = won2;
  }
}

// Sets geometry and size only, so the text and alignment that PrepareTexts gave the cell stay as
// they are.
void CRefertino::Place(Cell cell, double x, double y, double width, double height, double size) {
  CTextCell& c = m_cells[cell];
  c.x = x;
  c.y = y;
  c.width = width;
  c.height = height;
  c.sizeFactor = size;
}

void CRefertino::Layout() {
  // The score columns, 5 units each, take the right of the sheet and the names get the rest: 50
  // units for best of 3, 40 for best of 5, 30 for best of 7.
  const double a = kUnitsAcross - 5.0 * m_bestOf;
  // Left edge of the names: each bib column is 3 units wide, and doubles have two of them.
  const double xs = !m_useBibColumn ? 0 : (m_doubles ? 6 : 3);
  // A second line takes the lowest 2 units of the 5-unit row, so the name moves up by 2 and keeps
  // 3.
  const double yo = m_useSecondLines ? 2 : 0;

  Place(kBib1, 0, 15, 3, 5, 1.2);
  Place(kBib2, 0, 10, 3, 5, 1.2);
  Place(kSecondBib1, 3, 15, 3, 5, 1.2);
  Place(kSecondBib2, 3, 10, 3, 5, 1.2);
  for (Cell bib : {kBib1, kBib2, kSecondBib1, kSecondBib2}) {
    m_cells[bib].vertical = true;
    m_cells[bib].framed = true;
  }
  Place(kSecondLine1, xs, 15, a - xs, 2, 0.7);
  Place(kSecondLine2, xs, 10, a - xs, 2, 0.7);
  // DrawTextCell divides the factor by the cell height, so the lower cell needs a smaller factor
  // for a similar size: 3.0 x 4 / 5 = 2.4 vertical units without second lines, 1.7 x 4 / 3 = about
  // 2.27 with them.
  const double nameSize = m_useSecondLines ? 1.7 : 3.0;
  Place(kName1, xs, 15 + yo, a - xs, 5 - yo, nameSize);
  Place(kName2, xs, 10 + yo, a - xs, 5 - yo, nameSize);
  m_cells[kName1].framed = m_cells[kName2].framed = true;
  m_cells[kName1].font = m_cells[kName2].font = 1;
  Place(kWinnerName, 0, 2.5, 25, 3, 1.8);
  Place(kUmpireName, 40, 2.5, 25, 3, 1.8);
  m_cells[kWinnerName].font = m_cells[kUmpireName].font = 1;
  Place(kWinnerLabel, 0, 5.5, 25, 2.5, 1.5);
  Place(kUmpireLabel, 40, 5.5, 25, 2.5, 1.5);
  Place(kCompetition, 2, 25, 30, 4, 2.0);
  Place(kPhase, 33, 25, 30, 4, 2.0);
  // The two boxes meet at 32.5, the middle of the sheet, in the space from 25 to 40 left between
  // the winner's and the umpire's fields.
  Place(kSetsWon1, 27.5, 2, 5, 5, 4.0);
  Place(kSetsWon2, 32.5, 2, 5, 5, 4.0);
  m_cells[kSetsWon1].framed = m_cells[kSetsWon2].framed = true;
  // As wide as the names, because the column labels stand in the same band, from 21 to 24, to its
  // right.
  Place(kMatchLine, 0, 21, a, 3, 1.4);

  // The set (or sub-match) columns.
  const bool english = m_language == kLanguageEnglish;
  const bool team = m_teamFormat != 0;
  const bool absent1 = m_outcome[0] == kSideAbsent;
  const bool absent2 = m_outcome[1] == kSideAbsent;
  // The columns are rebuilt at each drawing, so their number follows the current best-of and no
  // old score text remains.
  m_score1.assign(m_bestOf, CTextCell());
  m_score2.assign(m_bestOf, CTextCell());
  m_columnLabel.assign(m_bestOf, CTextCell());
  for (int o = 0; o < m_bestOf; ++o) {
    const double x = a + 5.0 * o;
    CTextCell& s1 = m_score1[o];
    CTextCell& s2 = m_score2[o];
    CTextCell& label = m_columnLabel[o];
    s1.x = s2.x = label.x = x;
    s1.y = 15;
    s2.y = 10;
    label.y = 21;
    s1.width = s2.width = label.width = 5;
    s1.height = s2.height = 5;
    label.height = 3;
    s1.framed = s2.framed = label.framed = true;
    s1.sizeFactor = s2.sizeFactor = 3.0;
    label.sizeFactor = 1.0;

    std::string suffix;
    if (english) {
      static const char* const kSuffix[] = {"st", "nd", "rd", "th"};
      // The index stops at 3, so columns four to seven all take "th".
      suffix = kSuffix[std::min(o, 3)];
    } else {
      suffix = std::string(1, kSheetOrdinal);
    }
    const char* word = team ? (english ? " mtc." : " inc.") : " set";
    label.text = Number(o + 1) + suffix + word;

    // Outside decided mode the column keeps its label and its frames but no score, leaving boxes
    // to write in.
    if (m_mode != kRefertinoDecided) continue;
    if (absent1 || absent2) {
      const std::string bullet(1, kSheetBullet);
      s1.text = s2.text = bullet;
      // Clears the absent side's bullets where the slanted word will be drawn; the other side
      // keeps its own. For best of 5 the distances from 2.5 leave a bullet only in the first
      // column (2.5); for best of 7 columns three to six are cleared, and for best of 3 all of
      // them.
      if (std::fabs(o - m_bestOf / 2.0) < 1.75) {
        if (absent1) s1.text.clear();
        if (absent2) s2.text.clear();
      }
    } else if (o < static_cast<int>(m_scores.size())) {
      s1.text = Number(m_scores[o].first);
      s2.text = Number(m_scores[o].second);
    } else {
      s1.text = s2.text = std::string(1, kSheetTimes);
    }
  }
}

void CRefertino::DrawFrame(CPdfDocument& document) {
  CPdfPage* page = document.GetCurrentPage();
  if (page == nullptr) return;
  const double left = m_boxX;
  const double right = m_boxX + kUnitsAcross * m_sx;
  // Only adds a line to the current path; nothing is painted until Stroke.
  auto rule = [&](double v) {
    const double y = m_boxY + v * m_sy;
    page->MoveTo(left, y);
    page->LineTo(right, y);
  };
  // RenderPages may have left a grey stroke colour from the cutting border, so black is set again
  // for each sheet.
  page->SetRGBStroke(0, 0, 0);
  page->SetLineWidth(2);
  page->Rectangle(m_boxX, m_boxY, m_boxW, m_boxH);
  page->Stroke();
  page->SetLineWidth(1);
  rule(24);
  rule(21);
  // A path is painted with the width in force when it is stroked, so each group of lines is
  // stroked before the width changes.
  page->Stroke();
  page->SetLineWidth(0.5);
  rule(20);
  rule(15);
  rule(10);
  page->Stroke();
  page->SetLineWidth(1);
  rule(9);
  // Writing lines just under the winner and umpire names, which start at 2.5; they stop at 25 and
  // resume at 40 to leave the sets-won boxes clear.
  const double y2 = m_boxY + 2 * m_sy;
  page->MoveTo(m_boxX, y2);
  page->LineTo(m_boxX + 25 * m_sx, y2);
  page->MoveTo(m_boxX + 40 * m_sx, y2);
  page->LineTo(m_boxX + 65 * m_sx, y2);
  page->Stroke();
  // Left in force for the cell frames that DrawContents strokes next.
  page->SetLineWidth(0.5);
}

void CRefertino::DrawContents(CPdfDocument& document) {
  m_laidOut.clear();
  // Each cell is recorded before it is drawn, so the list also holds cells whose text ends up not
  // being printed.
  auto draw = [&](const CTextCell& cell) {
    m_laidOut.push_back(cell);
    DrawTextCell(document, cell);
  };
  draw(m_cells[kName1]);
  draw(m_cells[kName2]);
  draw(m_cells[kWinnerName]);
  draw(m_cells[kUmpireName]);
  if (m_useBibColumn) {
    draw(m_cells[kBib1]);
    draw(m_cells[kBib2]);
    if (m_doubles) {
      draw(m_cells[kSecondBib1]);
      draw(m_cells[kSecondBib2]);
    }
  }
  if (m_useSecondLines) {
    draw(m_cells[kSecondLine1]);
    draw(m_cells[kSecondLine2]);
  }
  draw(m_cells[kWinnerLabel]);
  draw(m_cells[kUmpireLabel]);
  draw(m_cells[kCompetition]);
  draw(m_cells[kPhase]);
  draw(m_cells[kMatchLine]);
  draw(m_cells[kSetsWon1]);
  draw(m_cells[kSetsWon2]);
  for (int o = 0; o < m_bestOf; ++o) {
    draw(m_score1[o]);
    draw(m_score2[o]);
    draw(m_columnLabel[o]);
  }

  const int b = m_bestOf;
  const double first = kUnitsAcross - 5.0 * b;
  if (m_mode == kRefertinoDecided) {
    static const std::string kAbsent = "Assente";
    // The word spans all the score columns of the side's row: the row at 15 for side 1, the one at
    // 10 for side 2.
    if (m_outcome[0] == kSideAbsent) {
      DrawSlantedText(document, kAbsent, first, 15, 5.0 * b, 5);
    }
    if (m_outcome[1] == kSideAbsent) {
      DrawSlantedText(document, kAbsent, first, 10, 5.0 * b, 5);
    }
    for (int s = 0; s < 2; ++s) {
      // The side passed here is the array index, 0 or 1, not the 1 or 2 of the public setters.
      if (m_outcome[s] == kSideRetired) DrawRetiredMark(document, s);
    }
  }
}

void CRefertino::DrawTextCell(CPdfDocument& document, const CTextCell& cell) {
  CPdfPage* page = document.GetCurrentPage();
  if (page == nullptr) return;
  const double x = m_boxX + cell.x * m_sx;
  const double y = m_boxY + cell.y * m_sy;
  const double w = cell.width * m_sx;
  const double h = cell.height * m_sy;
  // The frame comes before the tests on the text, so an empty framed cell still shows its box.
  if (cell.framed) {
    page->Rectangle(x, y, w, h);
    page->Stroke();
  }
  if (cell.text.empty()) return;
  if (cell.font < 0 || cell.font >= document.GetFontCount()) return;
  // Also protects the divisions by height and width that give the font size below.
  if (cell.width <= 0 || cell.height <= 0) return;

  const double cx = x + w / 2;
  const double cy = y + h / 2;
  if (!cell.vertical) {
    // Starting size in points: factor 3.0 in a cell 5 units high, at 10 points per unit, gives 24.
    // It then drops a point at a time until the text takes less than 92.5% of the cell's width, or
    // until size 4, where a very long text may still run over.
    int n = std::max(1, static_cast<int>(cell.sizeFactor * m_sy * 4 / cell.height));
    page->SetFontAndSize(cell.font, n);
    while (n > kSmallestFont && page->TextWidth(cell.text) >= 0.925 * m_sx * cell.width) {
      --n;
      page->SetFontAndSize(cell.font, n);
    }
    const double textWidth = page->TextWidth(cell.text);
    // Lowers the baseline so that the letters sit around the middle. The division is between
    // integers, so the shift moves in steps: size 24 gives 8.4 points, size 23 gives 7.
    const double baseline = cy - 1.4 * (n / 4);
    double left = 0;
    if (cell.alignment == 0) {
      left = x + cell.inset * m_sx;
    } else if (cell.alignment == 2) {
      left = x + w - cell.inset * m_sx - textWidth;
    } else {
      left = cx - textWidth / 2;
    }
    page->TextOut(left, baseline, cell.text);
  } else {
    // For upward text the axes swap: the cell's width sets the size and its height limits the
    // length.
    int n = std::max(1, static_cast<int>(cell.sizeFactor * m_sx * 4 / cell.width));
    page->SetFontAndSize(cell.font, n);
    while (n > kSmallestFont && page->TextWidth(cell.text) >= 0.925 * m_sy * cell.height) {
      --n;
      page->SetFontAndSize(cell.font, n);
    }
    const double textWidth = page->TextWidth(cell.text);
    page->BeginText();
    // The matrix turns the text a quarter turn anticlockwise. Letter tops then point left, so the
    // baseline goes right of the centre, and the text starts half its length below the middle. A
    // text matrix can only be set between BeginText and EndText.
    page->SetTextMatrix(0, 1, -1, 0, cx + 1.8 * (n / 4), cy - textWidth / 2);
    page->ShowText(cell.text);
    page->EndText();
  }
}

void CRefertino::DrawSlantedText(CPdfDocument& document, const std::string& text, double x,
                                 double y, double width, double height) {
  CPdfPage* page = document.GetCurrentPage();
  if (page == nullptr || document.GetFontCount() < 1) return;
  // The word grows with the number of columns it covers: the bracket is 15, 20 or 25 for best of
  // 3, 5 or 7, which at 5.7 points per vertical unit are the sizes in points.
  const int size = std::max(1, static_cast<int>((2.5 * m_bestOf + 7.5) * m_sy * 10 / 57));
  page->SetFontAndSize(0, size);
  const double x0 = m_boxX + x * m_sx;
  const double y0 = m_boxY + y * m_sy;
  const double boxWidth = width * m_sx;
  const double boxHeight = height * m_sy;
  // Half the free space across and, in the next line, up the box: the offsets that would centre
  // level text. They are negative when the word is larger than the box.
  const double o = (boxWidth - page->TextWidth(text)) / 2;
  const double a = (boxHeight - size) / 2;
  // Tangent of 2 degrees, about 0.035. In the matrix it both raises the baseline and leans the
  // letters to the right.
  const double t = std::tan(2 * 3.14159 / 180);
  const double r = t;
  page->BeginText();
  // The start is the centring offset corrected for the slant, plus about 3.4% of the box width,
  // less one horizontal unit.
  page->SetTextMatrix(1, r, t, 1, x0 + (1 - 1 / (t + 1)) * boxWidth + o + r * a - m_sx,
                      y0 + a + t * o);
  page->ShowText(text);
  page->EndText();
}

void CRefertino::DrawRetiredMark(CPdfDocument& document, int side) {
  CPdfPage* page = document.GetCurrentPage();
  if (page == nullptr || document.GetFontCount() < 1) return;
  const double f = std::max(1.0, m_sx * 80 / 57);
  page->SetFontAndSize(0, f);
  static const std::string kRetired = "RIT.";
  // The mark ends 3 points left of the score columns; its width is measured after the font is set,
  // since it depends on the size.
  const double x = m_boxX + (kUnitsAcross - 5.0 * m_bestOf) * m_sx - 3 - page->TextWidth(kRetired);
  // Hangs the mark from the top of the side's row: side 0 from 20, side 1 from 15.
  const double y = m_boxY + (20 - 5.0 * side) * m_sy - f - 2;
  page->TextOut(x, y, kRetired);
}

// ---- Filling ----

int FillRefertino(const CGara& competition, int kind, const CTMatch& match, CRefertino& sheet) {
  sheet.SetCompetition(competition.GetName());
  CTournament* phase = competition.GetTournament();
  if (phase == nullptr) return 0;
  switch (kind) {
    case kRefertinoGroupMatch:
      sheet.SetPhase(StringFormat("%s: %d", GetLabel(kLabelGroupMatch), match.GetNumber()));
      break;
    case kRefertinoKnockoutMatch:
      sheet.SetPhase(StringFormat("%s: %d", GetLabel(kLabelKnockoutMatch), match.GetNumber()));
      break;
    case kRefertinoTopXMatch:
      sheet.SetPhase(StringFormat("Top %d, %s: %d", phase->GetTopKind(), GetLabel(kLabelTopMatch),
                                  match.GetNumber()));
      break;
    default:
      return 0;
  }
  sheet.SetMatchLine(match.GetNumberAndLogisticsText(false, false));
  const CMember* side[2] = {match.GetParticipant(0), match.GetParticipant(1)};
  for (int s = 0; s < 2; ++s) {
    sheet.SetSideName(s + 1, side[s] != nullptr ? side[s]->GetDisplayName(true) : std::string());
  }

  const int team = match.GetTeamFormatCode();
  sheet.SetTeamFormat(team);
  // One column per sub-match for a team match, otherwise one per possible set. SetBestOf refuses
  // anything but 3, 5 or 7 and the sheet then keeps its earlier value. This has to precede the
  // AddScore calls below.
  sheet.SetBestOf(team != 0 ? CGaraSquadraCode(team).MatchCount() : match.GetMaxSets());

  const bool doubles = competition.GetKind() == kKindDoubles;
  sheet.SetDoubles(doubles);
  for (int s = 0; s < 2; ++s) {
    const CMember* member = side[s];
    if (member == nullptr) {
      sheet.SetBib(s + 1, std::string());
      continue;
    }
    // A pair shows the bibs of its two players; any other participant shows its own number in the
    // first column.
    if (doubles && member->ComponentCount() == 2) {
      const CMember* first = member->ComponentAt(0);
      const CMember* second = member->ComponentAt(1);
      sheet.SetBib(s + 1, first != nullptr ? Number(first->GetBibNumber()) : std::string());
      sheet.SetSecondBib(s + 1, second != nullptr ? Number(second->GetBibNumber()) : std::string());
    } else {
      sheet.SetBib(s + 1, Number(member->GetBibNumber()));
    }
  }
  sheet.SetUmpireName(std::string());

  // Statuses up to and including kMatchCancelled end here, before winner, scores and outcomes are
  // read.
  if (match.GetStatus() <= kMatchCancelled) {
    sheet.SetMode(kRefertinoToPlay);
    return 1;
  }
  sheet.SetMode(kRefertinoDecided);
  // A decided match with one side missing was won by the side present.
  int winnerSide = match.GetWinnerSide();
  if ((side[0] == nullptr) != (side[1] == nullptr)) winnerSide = side[0] != nullptr ? 1 : 2;
  const CMember* winner = winnerSide == 1 ? side[0] : (winnerSide == 2 ? side[1] : nullptr);
  sheet.SetWinnerName(winner != nullptr ? winner->GetDisplayName(true) : std::string());
  if (team != 0) {
    for (int i = 0; i < match.GetSubMatchCount(); ++i) {
      const CTMatch* sub = match.GetSubMatch(i);
      if (sub == nullptr) break;
      const int won1 = sub->GetSetsWon(0);
      const int won2 = sub->GetSetsWon(1);
      // A sub-match without a set won on either side ends the list; Layout marks the columns left
      // over with the multiplication sign.
      if (won1 == 0 && won2 == 0) break;
      if (sheet.AddScore(won1, won2) == 0) break;
    }
  } else {
    for (const CSetScore& set : match.GetSetScores()) {
      if (sheet.AddScore(set.pointsA, set.pointsB) == 0) break;
    }
  }
  for (int s = 0; s < 2; ++s) {
    const int outcome = match.GetSideOutcome(s);
    // The match's outcome code is passed on unchanged, so it has to use the same numbering as the
    // sheet's kSide constants.
    if (outcome != 0) sheet.SetSideOutcome(s + 1, outcome);
  }
  return 1;
}

int FillRefertinoFromRecord(const CRefertinoRecord& record, CRefertino& sheet) {
  const CTMatch& match = record.GetMatch();
  sheet.SetCompetition(!record.GetFurtherText().empty() ? record.GetFurtherText()
                                                        : match.GetNote());
  sheet.SetPhase(record.GetPhaseText());
  sheet.SetMatchLine(record.GetTimeText());
  for (int s = 0; s < 2; ++s) {
    sheet.SetSideName(s + 1, record.GetSideText(s));
    sheet.SetBib(s + 1, record.GetSideBib(s));
    sheet.SetSecondBib(s + 1, record.GetSideSecondBib(s));
    sheet.SetSecondLine(s + 1, record.GetTeamText(s));
  }
  sheet.SetDoubles(record.GetPairFlag());
  sheet.SetSecondLines(record.HasTeamTexts());
  sheet.SetUmpireName(record.GetRefereeText());
  sheet.SetWinnerName(record.GetWinnerText());
  sheet.SetMode(record.GetBlankMark());
  sheet.SetConsolation(record.GetExtraMark() != 0);
  const int team = match.GetTeamFormatCode();
  sheet.SetTeamFormat(team);
  if (team != 0) {
    // Team sheets from a record have five columns whatever the format, while FillRefertino takes
    // the number from the format; a sixth sub-match would end the loop.
    sheet.SetBestOf(5);
    for (int i = 0; i < match.GetSubMatchCount(); ++i) {
      const CTMatch* sub = match.GetSubMatch(i);
      if (sub == nullptr) break;
      const int won1 = sub->GetSetsWon(0);
      const int won2 = sub->GetSetsWon(1);
      if (won1 == 0 && won2 == 0) break;
      if (sheet.AddScore(won1, won2) == 0) break;
    }
  } else {
    sheet.SetBestOf(match.GetMaxSets());
    for (const CSetScore& set : match.GetSetScores()) {
      if (sheet.AddScore(set.pointsA, set.pointsB) == 0) break;
    }
  }
  // Unlike FillRefertino, this also writes outcome 0, so an earlier outcome of the sheet is
  // replaced.
  for (int s = 0; s < 2; ++s) sheet.SetSideOutcome(s + 1, match.GetSideOutcome(s));
  return 1;
}

// ---- CRefertinoPage ----

int CRefertinoPage::AddRefertino(const CRefertino& sheet) {
  m_sheets.push_back(sheet);
  CRefertino& copy = m_sheets.back();
  if (m_omitUmpire) copy.SetUmpireName(std::string());
  copy.SetBibColumn(m_bibColumn);
  return Count();
}

int CRefertinoPage::SetPerPage(int n) {
  if (n != 1 && n != 2 && n != 3 && n != 6) return 0;
  m_perPage = n;
  return 1;
}

void CRefertinoPage::RenderPages(CPdfDocument& document) {
  const int p = m_perPage;
  // One, two or three sheets stand in a single column; six make two columns of three.
  const int rows = std::min(p, 3);
  const int columns = p < 4 ? 1 : 2;
  // Page sizes are A4 in points: upright for three sheets, on its side for the other numbers.
  const double pageW = p == 3 ? 596 : 842;
  const double pageH = p == 3 ? 842 : 596;

  // First tries the widest sheets the margins allow, in the ratio 65 to 30, centred vertically.
  // Six sheets with the default margins and no gaps are 371 x 171.2, leaving 41 points above and
  // below.
  double t = (pageW - 2.0 * m_marginX - (columns - 1) * m_gapX) / columns;
  double u = t * 30 / 65;
  double v = (pageH - ((rows - 1) * m_gapY + rows * u)) / 2;
  double m = m_marginX;
  // Too little height left, so the height decides and the sheets are centred across instead. Two
  // sheets by width would leave -44.5 points; by height they become 268 high and about 580.7 wide,
  // starting at 130.7.
  if (v < m_marginY) {
    u = (pageH - 2.0 * m_marginY - (rows - 1) * m_gapY) / rows;
    t = u * 65 / 30;
    v = m_marginY;
    m = (pageW - ((columns - 1) * m_gapX + columns * t)) / 2;
  }

  const int count = Count();
  for (int start = 0, pageIndex = 0; start < count; start += p, ++pageIndex) {
    // With the empty pages in between, printed pages fall on 1, 3, 5 and so on, the front sides in
    // two-sided printing.
    if (m_oddPagesOnly && pageIndex > 0) {
      CPdfPage* empty = document.AddPage();
      empty->SetSize(pageW, pageH);
    }
    CPdfPage* page = document.AddPage();
    page->SetSize(pageW, pageH);
    for (int j = 0; j < p && start + j < count; ++j) {
      // Sheets run down the first column before the second: with six per page, index 4 is the
      // middle row of the right column.
      const int i = j / rows;
      const int k = j % rows;
      double x = m + i * (m_gapX + t);
      // PDF heights grow upwards, so the row index is reversed to put the first sheet at the top.
      double y = v + (rows - 1 - k) * (m_gapY + u);
      double w = t;
      double h = u;
      // Only whether the scale is below 1 counts; the factors of the reduction are fixed. The
      // border keeps the full size and the sheet is drawn in the smaller box.
      if (m_scale < 1) {
        page->SetLineWidth(0.1);
        page->SetRGBStroke(0.625, 0.625, 0.625);
        page->Rectangle(x, y, w, h);
        page->Stroke();
        const CPdfBox shrunk = ScaleBox(x, y, w, h, 0.95, 0.90);
        x = shrunk.x;
        y = shrunk.y;
        w = shrunk.width;
        h = shrunk.height;
      }
      CRefertino& sheet = m_sheets[start + j];
      // SetBox takes whole points, so fractions are cut off: a height of 171.23 becomes 171.
      sheet.SetBox(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w),
                   static_cast<int>(h));
      sheet.Draw(document);
    }
  }
}

int CRefertinoPage::WriteFile(const std::string& path, std::string* error) {
  // Creation has its own try block so that a failure here returns -1, apart from the 0 of a
  // failure in drawing or saving.
  std::unique_ptr<CHaruPdfDocument> document;
  try {
    document = std::make_unique<CHaruPdfDocument>();
  } catch (const CPdfError& e) {
    if (error != nullptr) *error = e.what();
    return -1;
  } catch (const std::bad_alloc&) {
    if (error != nullptr) *error = "out of memory";
    return -1;
  }
  try {
    // The order fixes the font numbers: the sheets use 0 for the upright face and 1 for the
    // oblique one.
    document->AddFont(kPdfFontHelvetica);
    document->AddFont(kPdfFontHelveticaOblique);
    RenderPages(*document);
  } catch (const CPdfError& e) {
    if (error != nullptr) *error = e.what();
    // Returns before SaveToFile, so a failed drawing never reaches the path.
    return 0;
  }
  std::string reason;
  const int saved = document->SaveToFile(path, &reason);
  if (saved == 1) return 1;
  if (error != nullptr) *error = reason;
  return 0;
}

}  // namespace qorn
