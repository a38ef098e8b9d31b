/*
 * Collects what each club's players owe for their entries and presents it as rows,
 * semicolon-separated text or a PDF table. Compute walks the meeting's competitions and passes
 * each chargeable entry to AddFee, which files it in m_fees under club, player and competition.
 * Everything else reads m_fees: totals are summed on demand from the competition shares, and
 * ClubsInOrder gives the rows and the CSV the same selection and order of clubs. Compute therefore
 * has to run before any output.
 */
#include "rankings/fees.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "database/societa.h"
#include "document/meeting.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/gare.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "pdf/board.h"
#include "pdf/board_draw.h"
#include "pdf/board_pages.h"
#include "pdf/pdf_haru.h"
#include "platform/atomic_file.h"

namespace qorn {

namespace {

std::string Euro(int32_t cents) { return StringFormat("%5.2lf", cents * 0.01); }

}  // namespace

// Works on the magnitude and writes the sign apart, because -5 / 100 is 0 and would lose it: -5
// gives "-0,05" with comma set, and 1505 gives "15,05".
std::string FormatCents(int32_t cents, bool comma) {
  // What "%.2lf" gives for cents x 0.01, without the floating point.
  const int64_t value = cents;
  // Negating in 64 bits keeps the lowest int32 value from overflowing.
  const int64_t magnitude = value < 0 ? -value : value;
  std::string text = value < 0 ? "-" : "";
  text += std::to_string(magnitude / 100);
  text += comma ? ',' : '.';
  text += static_cast<char>('0' + magnitude % 100 / 10);
  text += static_cast<char>('0' + magnitude % 10);
  return text;
}

int32_t PlayerShareOfFee(int32_t fee, int kind) {
  if (kind == kKindTeams) return 0;
  if (kind == kKindDoubles) return fee / 2;
  return fee;
}

int FeeKindOf(const CGara* gara) {
  const GaraTypeRecord* type = gara != nullptr ? gara->GetType() : nullptr;
  return type != nullptr ? type->kind : 1;
}

// Adds the player's shares, not the stored fees, so every total above this one is made of shares
// too.
int32_t CCostiBox::CPlayerFees::Total() const {
  int32_t total = 0;
  for (const CGaraFee& g : garas) total += g.amount;
  return total;
}

int32_t CCostiBox::CClubFees::Total() const {
  int32_t total = 0;
  for (const CPlayerFees& p : players) total += p.Total();
  return total;
}

// Repeated entries of a player in one competition were merged by AddFee and count once.
int32_t CCostiBox::CClubFees::FeeCount() const {
  int32_t count = 0;
  for (const CPlayerFees& p : players) count += static_cast<int32_t>(p.garas.size());
  return count;
}

CCostiBox::CCostiBox() = default;
CCostiBox::~CCostiBox() = default;

void CCostiBox::SetTableType(int type) {
  m_includePlayers = type == kCostTableClubsPlayers || type == kCostTableAll;
  m_includeCompetitions = type == kCostTableAll;
}

// Adds a fee to the player's record for that competition, creating the record when needed. The
// club must already be in m_fees, otherwise it returns -1 before changing anything.
int CCostiBox::AddFee(CMember* player, CGara* gara, int32_t fee, int kind) {
  auto club = m_fees.find(player->GetClubId());
  if (club == m_fees.end()) return -1;
  std::vector<CPlayerFees>& players = club->second.players;
  // The size passed here is the position the new player takes in the push_back below. Positions
  // are stored rather than pointers because the vector may move its elements as it grows.
  auto [slot, fresh] = m_playerSlot.try_emplace(player, players.size());
  if (fresh) players.push_back(CPlayerFees{player, {}, {}});
  CPlayerFees* p = &players[slot->second];
  auto [at, newGara] = p->index.try_emplace(gara, p->garas.size());
  if (newGara) p->garas.push_back(CGaraFee{gara, 0, 0});
  CGaraFee* g = &p->garas[at->second];
  g->fee += fee;
  // The share is taken again from the summed fee, not added up from halves, so truncation happens
  // once: two doubles fees of 1501 give 3002 / 2 = 1501, not 750 + 750 = 1500.
  g->amount = PlayerShareOfFee(g->fee, kind);
  return 1;
}

// Starts from empty results on each call, so nothing is carried over from an earlier meeting.
// Without a meeting it succeeds with every club at zero.
int CCostiBox::Compute(CManifestazione* meeting, const CSocieta* clubs) {
  m_meeting = meeting;
  m_clubs = clubs;
  m_fees.clear();
  m_playerSlot.clear();
  m_placeholderCount = 0;
  m_placeholderTotal = 0;
  if (clubs != nullptr) {
    // Every registered club gets a record up front, even with no entries; this is what lets AddFee
    // recognise an unknown club. ClubsInOrder later leaves out those with a zero total.
    for (const auto& [code, record] : clubs->GetClubMap()) {
      m_fees[code] = CClubFees{code, record.name, {}};
    }
  }
  if (meeting == nullptr) return 1;
  const CGare& gare = meeting->Gare();
  for (int i = 0; i < gare.Count(); ++i) {
    CGara* gara = gare.GetAt(i);
    if (gara == nullptr) continue;
    const int kind = FeeKindOf(gara);
    // Leaving here skips the entries altogether, so team competitions add nothing to the
    // placeholder figures either.
    if (kind == kKindTeams) continue;
    const CIscritti& entries = gara->Entries();
    for (int e = 0; e < entries.Count(); ++e) {
      const CIscrizione* entryPtr = entries.GetEntryPtr(e);
      if (entryPtr == nullptr || entryPtr->member == nullptr) return -2;
      const CIscrizione& entry = *entryPtr;
      CMember* member = entry.member;
      // Placeholders are tested first and never reach AddFee, so they need no registered club.
      // Their total takes the whole stored fee, without halving it for doubles.
      if (member->IsPlaceholder()) {
        m_placeholderTotal += entry.fee;
        ++m_placeholderCount;
      } else if (member->IsLeader()) {
        // An entry held by a leader is charged to its components, each under its own club. Each
        // call passes the full fee and AddFee does the halving: a doubles entry of 3000 costs both
        // players 1500, possibly in two different clubs.
        const auto* leader = static_cast<const CLeader*>(member);
        for (int c = 0; c < leader->GetComponentCount(); ++c) {
          CMember* component = leader->GetComponent(c);
          if (component == nullptr) continue;
          if (AddFee(component, gara, entry.fee, kind) < 0) return -1;
        }
      } else if (AddFee(member, gara, entry.fee, kind) < 0) {
        return -1;
      }
    }
  }
  return 1;
}

// Placeholder fees are not included; they are kept only in m_placeholderTotal.
int32_t CCostiBox::GetGrandTotal() const {
  int32_t total = 0;
  for (const auto& [code, club] : m_fees) total += club.Total();
  return total;
}

const CCostiBox::CClubFees* CCostiBox::FindClub(int32_t club) const {
  auto it = m_fees.find(club);
  return it == m_fees.end() ? nullptr : &it->second;
}

// The pointers refer to records inside m_fees and are valid only until the next Compute, which
// clears the map.
std::vector<const CCostiBox::CClubFees*> CCostiBox::ClubsInOrder() const {
  std::vector<const CClubFees*> out;
  for (const auto& [code, club] : m_fees) {
    if (club.Total() != 0) out.push_back(&club);
  }
  std::stable_sort(out.begin(), out.end(), [](const CClubFees* a, const CClubFees* b) {
    if (a->name != b->name) return a->name < b->name;
    return a->club < b->club;
  });
  return out;
}

// Each club row is followed by its players, and each player by his competitions. Competitions hang
// below players, so m_includeCompetitions has no effect while m_includePlayers is off.
std::vector<CostRow> CCostiBox::BuildRows() const {
  std::vector<CostRow> rows;
  for (const CClubFees* club : ClubsInOrder()) {
    CostRow row;
    row.level = kCostRowClub;
    row.name = club->name;
    row.amount = club->Total();
    row.club = club->club;
    if (!m_includePlayers) {
      row.count1 = static_cast<int32_t>(club->players.size());
      row.count2 = club->FeeCount();
    }
    rows.push_back(row);
    if (!m_includePlayers) continue;
    for (const CPlayerFees& p : club->players) {
      rows.push_back(
          CostRow{kCostRowPlayer, p.player->GetFullDisplayName(), p.Total(), club->club, -1, -1});
      if (!m_includeCompetitions) continue;
      for (const CGaraFee& g : p.garas) {
        rows.push_back(
            CostRow{kCostRowCompetition, g.gara->GetName(), g.amount, club->club, -1, -1});
      }
    }
  }
  return rows;
}

// Writes one line per item of the deepest level switched on, with no header line. The club and
// player columns, totals included, are repeated on each line below them, so adding up a total
// column counts the same amount several times.
std::string CCostiBox::FormatCsv() const {
  std::string text;
  // The texts of each competition, made once.
  std::unordered_map<const CGara*, std::string> garaTexts;
  // The returned reference stays good while more competitions are added, because an unordered_map
  // does not move its elements when it rehashes. The text carries its own leading and trailing
  // semicolon, so callers add none around it.
  auto garaText = [&garaTexts](const CGara* gara) -> const std::string& {
    auto [it, fresh] = garaTexts.try_emplace(gara);
    if (fresh) {
      it->second = ";" + CsvFieldQuotedIfNeeded(gara->GetDateText(true), ";") + ";" +
                   CsvFieldQuotedIfNeeded(gara->GetSigla(), ";") + ";" +
                   CsvFieldQuotedIfNeeded(gara->GetName(), ";") + ";";
    }
    return it->second;
  };
  const int32_t year = m_meeting != nullptr ? m_meeting->GetYearId() : 0;
  const int32_t committee = m_meeting != nullptr ? m_meeting->GetCommitteeId() : 0;
  const int32_t tournament = m_meeting != nullptr ? m_meeting->GetTournamentId() : 0;
  const std::vector<const CClubFees*> clubs = ClubsInOrder();
  size_t lines = 0;
  for (const CClubFees* club : clubs) lines += static_cast<size_t>(club->FeeCount());
  // Only an estimate to avoid repeated reallocation; longer lines still fit, as the string grows.
  text.reserve(lines * 128);
  for (const CClubFees* club : clubs) {
    const std::string clubPart = StringFormat("NULL;%d;%d;%d;", year, committee, tournament) +
                                 CsvFieldQuotedIfNeeded(club->name, ";") + ";" +
                                 FormatCents(club->Total(), m_useComma) +
                                 StringFormat(";%d", club->club);
    if (!m_includePlayers) {
      text += clubPart + "\r\n";
      continue;
    }
    for (const CPlayerFees& p : club->players) {
      const std::string playerPart = StringFormat(";%d;", p.player->GetUniqueId()) +
                                     CsvFieldQuotedIfNeeded(p.player->GetFullDisplayName(), ";") +
                                     ";" + FormatCents(p.Total(), m_useComma);
      if (!m_includeCompetitions) {
        text += clubPart + playerPart + "\r\n";
        continue;
      }
      const std::string lead = clubPart + playerPart;
      for (const CGaraFee& g : p.garas) {
        text += lead;
        text += garaText(g.gara);
        text += FormatCents(g.fee, m_useComma);
        text += ';';
        text += FormatCents(g.amount, m_useComma);
        text += "\r\n";
      }
    }
  }
  return text;
}

int CCostiBox::WriteCsv(const std::string& path) const {
  return WriteFileAtomic(path, FormatCsv()) ? 1 : -1;
}

// Lays the rows of BuildRows out in a five-column table, then hands it to a board that draws it
// into doc.
int CCostiBox::RenderTable(CPdfDocument& doc) const {
  using CTable = CAbstractBoard::CMultiRowTable;
  const std::vector<CostRow> rows = BuildRows();
  auto table = CTable::Create(5, static_cast<int>(rows.size()), false);
  if (!table) return 0;
  doc.AddFont(kPdfFontHelvetica);

  struct CColumnSpec {
    const char* header;
    double share;
    int align;
  };
  static const CColumnSpec kColumns[5] = {{"Cod.", 1.5, kBoardAlignRight},
                                          {"Nome entita'", 12.0, kBoardAlignLeft},
                                          {"Tot.gare", 2.0, kBoardAlignCentre},
                                          {"Tot.mem.", 2.0, kBoardAlignCentre},
                                          {"Tot.soc.", 2.0, kBoardAlignCentre}};
  auto cell = [](const std::string& text) {
    CAbstractBoard::CCell c;
    c.text = text;
    return c;
  };
  for (int c = 0; c < 5; ++c) {
    table->SetCell(c, 0, cell(kColumns[c].header));
    table->SetColumnWidth(c, kColumns[c].share);
    table->SetColumnAlign(c, kColumns[c].align);
  }
  table->SetCaptions(std::string("Tabella costi") + std::string(37, ' ') +
                         StringFormat("(tot. %5.2lf euro)", GetGrandTotal() * 0.01),
                     "");
  for (size_t i = 0; i < rows.size(); ++i) {
    const CostRow& r = rows[i];
    // Table row 0 holds the headers, so the data starts at row 1.
    const int row = static_cast<int>(i) + 1;
    if (r.level == kCostRowClub) table->SetCell(0, row, cell(StringFormat("%06d", r.club)));
    // Four spaces per level show the nesting: none for a club, 4 for a player, 8 for a
    // competition.
    table->SetCell(1, row, cell(std::string(4 * static_cast<size_t>(r.level), ' ') + r.name));
    // Each level has its own amount column, moving left as the detail grows: 4 for clubs, 3 for
    // players, 2 for competitions.
    const int amountColumn = r.level == kCostRowClub ? 4 : (r.level == kCostRowPlayer ? 3 : 2);
    table->SetCell(amountColumn, row, cell(Euro(r.amount)));
    if (r.level == kCostRowClub) {
      if (r.count1 != -1) table->SetCell(2, row, cell(StringFormat("%d", r.count1)));
      if (r.count2 != -1) table->SetCell(3, row, cell(StringFormat("%d", r.count2)));
    }
  }

  CMultiTable board;
  board.SetContinuous(true, 0);
  std::string subtitle;
  if (m_meeting != nullptr) {
    subtitle = m_meeting->GetPlace();
    if (!m_meeting->GetDate().empty()) subtitle += ", " + m_meeting->GetDate();
  }
  board.SetTitles(m_meeting != nullptr ? m_meeting->GetName() : std::string(), subtitle);
  // The board takes over the table here, so all cells and captions must be set before this point.
  board.AddTable(std::move(table));
  return board.Render(&doc, nullptr);
}

int CCostiBox::WritePdf(const std::string& path, std::string* error) const {
  // The document is created inside the try, so a standard exception from setting up, drawing or
  // saving ends as 0 with its text in error.
  try {
    CHaruPdfDocument doc;
    if (RenderTable(doc) <= 0) {
      if (error != nullptr) *error = "nessun costo da stampare";
      return 0;
    }
    return doc.SaveToFile(path, error) > 0 ? 1 : 0;
  } catch (const std::exception& e) {
    if (error != nullptr) *error = e.what();
    return 0;
  }
}

}  // namespace qorn
