/*
 * Gathers the entries of a meeting while it is walked, then prints them as a club list and a grid
 * of players against competitions, or writes them as separated text. EnterMeeting fixes the
 * competitions and their column order, and VisitPlayer records who entered what and which clubs
 * appear, so both must have run before any output. The PDF sorts players by the chosen mode,
 * whereas the text keeps the order in which they were first visited.
 */
#include "pdf/pdf_tab_iscritti.h"

#include <algorithm>
#include <memory>

#include "database/societa.h"
#include "document/meeting.h"
#include "foundation/labels.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/member.h"
#include "model/member_info.h"
#include "model/regions.h"
#include "pdf/board.h"
#include "pdf/board_draw.h"
#include "pdf/board_pages.h"
#include "pdf/pdf_canvas.h"
#include "platform/atomic_file.h"

namespace qorn {

namespace {

// Passed with most labels here, so those texts do not follow the current language.
constexpr int kItalian = kLanguageItalian;
constexpr const char* kClubsCaption = "Elenco societa' iscritte alla manifestazione";
constexpr const char* kClubsOutline = "Elenco societa'";
constexpr int kPlayersCaptionGap = 23;

// The member sorter's type for a global sort mode; 0 keeps the order of the walk.
int SorterType(int sortMode) {
  switch (sortMode) {
    case 0:
      return 1;  // display name
    case 1:
      return 3;  // bib number
    case 2:
      return 4;  // club name
    default:
      return 0;
  }
}

// The field as a text file holds it: quoted, with its quotes doubled, when it holds the
// separator, a double quote or a line break.
std::string ExportField(const std::string& field, char separator) {
  // With ';' as separator, the field A;B is written as "A;B" in quotes, while a plain AB stays
  // bare.
  return CsvFieldQuotedIfNeeded(field, std::string{separator, '\r', '\n'});
}

}  // namespace

// The clubs pointer may be null: visiting still works, but Render then returns -1 and ExportText
// -2.
CPdfTabIscritti::CPdfTabIscritti(int sortMode, CSocieta* clubs)
    : m_sortMode(sortMode), m_clubs(clubs) {}

CPdfTabIscritti::~CPdfTabIscritti() = default;

// The meeting must not be null, as it is used without a check. The order of the competitions taken
// here becomes the column order of both outputs.
int CPdfTabIscritti::EnterMeeting(CManifestazione* meeting) {
  m_clubIds.clear();
  m_gare.clear();
  const CGare& gare = meeting->Gare();
  for (int i = 0; i < gare.Count(); ++i) m_gare.push_back(gare.GetAt(i));
  return 1;
}

int CPdfTabIscritti::VisitPlayer(CMember* player) {
  if (player == nullptr) return 1;
  // A player entered in several competitions is visited several times but keeps one map entry and
  // one place in the order, set by the first visit. Only the set of competitions grows.
  auto [it, added] = m_players.try_emplace(player);
  if (added) m_playerOrder.push_back(player);
  // Visited outside a competition, the player is still listed, with no competition marked.
  if (GetGara() != nullptr) it->second.insert(GetGara());
  m_clubIds.insert(player->GetClubId());
  return 1;
}

// Null means the player was never visited, while an empty set means visited outside any
// competition. The pointer refers into the map, so it must not outlive this object.
const std::set<CGara*>* CPdfTabIscritti::GareOf(CMember* player) const {
  auto it = m_players.find(player);
  return it == m_players.end() ? nullptr : &it->second;
}

std::vector<CMember*> CPdfTabIscritti::SortedPlayers() const {
  std::vector<CMember*> players = m_playerOrder;
  const int type = SorterType(m_sortMode);
  // The stable sort leaves players that compare equal in visiting order. Type 0 skips sorting
  // altogether.
  if (type != 0) std::stable_sort(players.begin(), players.end(), CMemberSorter(m_clubs, type));
  return players;
}

// The players are drawn only if the club list succeeded; otherwise its zero or negative result is
// returned as it is.
int CPdfTabIscritti::Render(CPdfDocument* document, CPdfOutline* outlineParent) {
  if (m_clubs == nullptr) return -1;
  m_document = document;
  m_outlineParent = outlineParent;
  const int clubs = RenderClubs();
  if (clubs <= 0) return clubs;
  return RenderPlayers();
}

int CPdfTabIscritti::RenderClubs() {
  const std::string meetingName = GetMeeting() != nullptr ? GetMeeting()->GetName() : "";
  CMultiTable board;
  board.SetLandscape(true);
  board.SetTitles(PdfString(meetingName), GetLabelIn(66, kItalian));

  const int clubCount = static_cast<int>(m_clubIds.size());
  auto table = CAbstractBoard::CMultiRowTable::Create(3, clubCount + 1, false);
  if (!table) return 0;
  table->m_showRowRange = true;
  table->SetCaptions(kClubsCaption, "");
  const double widths[] = {2.5, 10.0, 2.5};
  for (int c = 0; c < 3; ++c) {
    table->SetColumnWidth(c, widths[c]);
    table->SetColumnAlign(c, kBoardAlignLeft);
  }
  table->SetCell(0, 0, TextCell(GetLabelIn(52, kItalian)));
  table->SetCell(1, 0, TextCell(GetLabelIn(27, kItalian)));
  const bool international = m_clubs->GetKind() == CSocieta::kKindInternational;
  table->SetCell(2, 0, TextCell(GetLabelIn(international ? 111 : 44, kItalian)));

  int row = 1;
  for (int32_t id : m_clubIds) {
    CSocieta::CSocRecord record;
    // A club that can't be found keeps its row, with the id and an empty name.
    const std::string name = m_clubs->GetClub(id, &record) ? record.name : "";
    table->SetCell(0, row, TextCell(StringFormat("%06d", id)));
    table->SetCell(1, row, TextCell(PdfString(CapitalizeWords(AbbreviateClubName(name)))));
    table->SetCell(2, row, TextCell(PdfString(m_clubs->GetLocationText(id, true))));
    ++row;
  }
  board.AddTable(std::move(table));

  CPdfOutline* item = m_document->CreateOutline(m_outlineParent, kClubsOutline);
  item->SetOpened(true);
  return board.Render(m_document, item);
}

int CPdfTabIscritti::RenderPlayers() {
  if (m_players.empty()) return 0;
  const std::vector<CMember*> players = SortedPlayers();
  const std::string meetingName = GetMeeting() != nullptr ? GetMeeting()->GetName() : "";
  const int gareCount = static_cast<int>(m_gare.size());
  // Rounds up, so 25 competitions at 10 per table make 3 tables, of 10, 10 and 5 columns. The
  // total serves only the "n/total" note in the caption; the table size has to be positive.
  const int chunks = (gareCount + m_perTable - 1) / m_perTable;

  for (int s = 0; s < gareCount; s += m_perTable) {
    const int count = std::min(m_perTable, gareCount - s);
    CMultiTable board;
    board.SetLandscape(true);
    board.SetTitles(PdfString(meetingName), GetLabelIn(66, kItalian));
    board.SetCaptionGap(kPlayersCaptionGap);

    auto table =
        CAbstractBoard::CMultiRowTable::Create(count + 5, static_cast<int>(players.size()), false);
    if (!table) return 0;
    table->m_showRowRange = true;
    std::string caption = GetLabelIn(49, kItalian);
    if (chunks > 1) {
      caption += StringFormat(" (%s %d/%d)", GetLabelIn(67, kItalian), s / m_perTable + 1, chunks);
    }
    table->SetCaptions(caption, "");

    const double widths[] = {2.5, 10.0, 2.5, 3.0, 10.0};
    const int aligns[] = {kBoardAlignRight, kBoardAlignLeft, kBoardAlignRight, kBoardAlignRight,
                          kBoardAlignLeft};
    const int headers[] = {28, 9, 22, 52, 27};
    for (int c = 0; c < 5; ++c) {
      table->SetColumnWidth(c, widths[c]);
      table->SetColumnAlign(c, aligns[c]);
      table->SetCell(c, 0, TextCell(GetLabelIn(headers[c], kItalian)));
    }
    for (int g = 0; g < count; ++g) {
      table->SetColumnWidth(5 + g, 1.0);
      table->SetColumnAlign(5 + g, kBoardAlignCentre);
      CAbstractBoard::CCell header = TextCell(PdfString(m_gare[s + g]->GetSigla()));
      // The competition columns are only 1.0 wide, so their headings run vertically.
      header.vertical = true;
      table->SetCell(5 + g, 0, header);
    }

    int row = 1;
    for (CMember* player : players) {
      // The lookup throws for an unknown key, but each listed player was added to the map in the
      // same visit.
      const std::set<CGara*>& entered = m_players.at(player);
      CSocieta::CSocRecord record;
      const std::string clubName =
          m_clubs->GetClub(player->GetClubId(), &record) ? record.name : "";
      table->SetCell(0, row, TextCell(StringFormat("%06d", player->GetCardNumber())));
      table->SetCell(1, row, TextCell(PdfString(player->GetFullDisplayName())));
      table->SetCell(2, row, TextCell(PdfString(player->GetBibText())));
      table->SetCell(3, row, TextCell(StringFormat("%06d", player->GetClubId())));
      table->SetCell(4, row, TextCell(PdfString(clubName)));
      for (int g = 0; g < count; ++g) {
        table->SetCell(5 + g, row, TextCell(entered.count(m_gare[s + g]) ? "X" : kNotEnteredMark));
      }
      ++row;
    }
    board.AddTable(std::move(table));

    CPdfOutline* item = nullptr;
    // Only the first table creates an outline item, so a split list still has a single entry.
    if (s == 0) {
      item = m_document->CreateOutline(m_outlineParent, GetLabel(68));
      item->SetOpened(true);
    }
    const int result = board.Render(m_document, item);
    if (result <= 0) return result;
  }
  return 1;
}

// Builds the whole text in memory, one CRLF-ended line per player after the heading line. A null
// club list is tolerated here and leaves the club name and region empty.
std::string CPdfTabIscritti::BuildText(char separator) const {
  const char c = separator;
  std::string text =
      StringFormat("N.Tessera%c Giocatore%c NS%c Cod.soc.%c Societa'%c Regione", c, c, c, c, c);
  for (CGara* gara : m_gare) text += c + ExportField(" " + gara->GetSigla(), c);
  text += "\r\n";
  for (CMember* player : m_playerOrder) {
    CSocieta::CSocRecord record;
    const bool known = m_clubs != nullptr && m_clubs->GetClub(player->GetClubId(), &record);
    text += StringFormat("%d", player->GetCardNumber());
    text += c + ExportField(" " + player->GetFullDisplayName(), c);
    text += c + ExportField(" " + player->GetBibText(), c);
    text += c + StringFormat(" %d", player->GetClubId());
    text += c + ExportField(" " + (known ? record.name : std::string()), c);
    text += c + ExportField(" " + (known ? RegionName(record.regionId) : std::string()), c);
    const std::set<CGara*>& entered = m_players.at(player);
    for (CGara* gara : m_gare) {
      // The separator is written whether or not the player entered, which keeps the columns
      // aligned with the heading.
      text += c;
      if (entered.count(gara)) text += 'X';
    }
    text += "\r\n";
  }
  return text;
}

// Returns 1 on success, -1 when the file can't be written and -2 without a club list, in which
// case nothing is written and the error text is left untouched.
int CPdfTabIscritti::ExportText(const std::string& path, char separator, std::string* error) const {
  if (m_clubs == nullptr) return -2;
  if (!WriteFileAtomic(path, BuildText(separator), error)) return -1;
  return 1;
}

}  // namespace qorn
