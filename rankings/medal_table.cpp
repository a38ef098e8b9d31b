/*
 * Collects the placings of each competition of a meeting, turns the three best distinct places
 * into gold, silver and bronze, and sums them per club for a text report and a PDF. During the
 * walk FilterGara resets the per-competition state, the visiting methods fill it through Place,
 * and LeaveGara passes it to the medalist. LeaveMeeting then files the medals by club and sorts
 * the rows, so the reports have content only after Run. Medals are kept per person, which lets a
 * pair from two clubs be split between them.
 */
#include "rankings/medal_table.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <tuple>

#include "database/societa.h"
#include "document/meeting.h"
#include "engines/ko_tree.h"
#include "engines/round.h"
#include "engines/standings.h"
#include "foundation/log_sink.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/iscritti.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"
#include "pdf/board.h"
#include "pdf/board_draw.h"
#include "pdf/board_pages.h"
#include "pdf/pdf_haru.h"
#include "platform/atomic_file.h"

namespace qorn {

namespace {

constexpr int kNotPlaced = 999999;

// Both arrays are indexed by medal kind, so their order must follow kMedalGold, kMedalSilver,
// kMedalBronze.
const char* const kKindTextNames[3] = {"Gold", "Silver", "Bronze"};
const char* const kKindPdfNames[3] = {"Oro", "Ag.", "Brz."};

std::string NameOf(const CMember* member) {
  return member != nullptr ? member->GetFullDisplayName() : std::string();
}

}  // namespace

// ---- MedalTally, rows ----

bool MedalTally::Add(const MedalRecord& record) {
  // A count of zero or less is refused before the division. For a pair n is 2 and the medal adds
  // 0.5; for a team of four it adds 0.25.
  if (record.n <= 0) return false;
  const double value = 1.0 / record.n;
  switch (record.kind) {
    case kMedalGold:
      gold += value;
      return true;
    case kMedalSilver:
      silver += value;
      return true;
    case kMedalBronze:
      bronze += value;
      return true;
    default:
      return false;
  }
}

// Records before the refused one stay added, so false can leave a partial sum.
bool MedalTally::AddAll(const std::vector<MedalRecord>& records) {
  for (const MedalRecord& r : records) {
    if (!Add(r)) return false;
  }
  return true;
}

// Fields are compared in turn: (1, 0, 5) is less than (1, 1, 0), because with equal gold one
// silver outweighs five bronzes. The club code comes last, so rows of two different clubs never
// tie and the table order is fixed.
bool MedalRowLess(const MedalRow& a, const MedalRow& b) {
  return std::tie(a.gold, a.silver, a.bronze, a.club) <
         std::tie(b.gold, b.silver, b.bronze, b.club);
}

std::string MedalShortName(int kind) {
  static const char* const kNames[3] = {"Oro", "Arg", "Brz"};
  return kind >= 0 && kind < 3 ? kNames[kind] : std::string();
}

std::string MedalValueText(int n) { return n == 1 ? std::string("1") : StringFormat("1/%d", n); }

// ---- CMedalist ----

CMedalist::~CMedalist() = default;

// Finds the competition's slot or appends one. The map stores positions rather than pointers
// because push_back can move the elements of m_garas; for the same reason the returned reference
// holds only until another competition gets its slot.
CMedalist::CGaraMedals& CMedalist::Slot(CGara* gara) {
  auto it = m_garaIndex.find(gara);
  if (it != m_garaIndex.end()) return m_garas[it->second];
  m_garaIndex[gara] = static_cast<int>(m_garas.size());
  m_garas.push_back(CGaraMedals{gara, {}, false, false});
  return m_garas.back();
}

const CMedalist::CGaraMedals* CMedalist::FindSlot(const CGara* gara) const {
  auto it = m_garaIndex.find(gara);
  return it == m_garaIndex.end() ? nullptr : &m_garas[it->second];
}

void CMedalist::SetPending(CGara* gara, bool final, bool value) {
  // Must happen before AddCompetition for the same competition, which reads the flags once. It may
  // create the slot, so a slot can exist without medals.
  CGaraMedals& slot = Slot(gara);
  (final ? slot.finalPending : slot.thirdPending) = value;
}

int CMedalist::AddCompetition(CGara* gara, const std::vector<MedalPlacing>& records) {
  // Medals follow the rank among distinct places, not the place numbers. With places 0, 1, 3, 3
  // the list becomes 0, 1, 3 and both entrants at 3 take bronze, as two semifinal losers do when
  // there is no third-place match.
  std::vector<int32_t> places;
  for (const MedalPlacing& r : records) places.push_back(r.place);
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  if (places.size() < 2) return 0;

  const CGaraMedals& slot = Slot(gara);
  const bool finalPending = slot.finalPending;
  const bool thirdPending = slot.thirdPending;
  for (const MedalPlacing& r : records) {
    // An unsettled entrant gets no medal, yet its place was counted above and still occupies a
    // rank.
    if (!r.settled) continue;
    int kind = -1;
    if (r.place == places[0] && !finalPending) {
      kind = kMedalGold;
    } else if (r.place == places[1] && !finalPending) {
      kind = kMedalSilver;
    } else if (places.size() >= 3 && r.place == places[2] && !thirdPending) {
      kind = kMedalBronze;
    }
    if (kind >= 0) AddMedal(kind, gara, r.entrant, 1);
  }
  return 1;
}

int CMedalist::AddMedal(int kind, CGara* gara, CMember* member, int n) {
  if (member == nullptr) return 0;
  // For a group entrant the n passed in is ignored and the component count becomes the divisor: a
  // pair records two medals with n = 2. A refused component makes the result 0, but the others
  // keep their medals.
  if (member->IsLeader()) {
    const auto* leader = static_cast<const CLeader*>(member);
    const int count = leader->GetComponentCount();
    int result = count;
    for (int i = 0; i < count; ++i) {
      if (AddMedal(kind, gara, leader->GetComponent(i), count) <= 0) result = 0;
    }
    return result;
  }
  CGaraMedals& slot = Slot(gara);
  // CommitCompetition hands over a pair once per placed component, so the same person can come by
  // again. The first medal stays, whatever the kind of the later one.
  for (const MedalRecord& r : slot.medals) {
    if (r.player == member) return 1;
  }
  slot.medals.push_back(MedalRecord{member, kind, n});
  return 1;
}

bool CMedalist::GetMedal(const CGara* gara, const CMember* player, MedalRecord* out) const {
  const CGaraMedals* slot = FindSlot(gara);
  if (slot == nullptr) return false;
  for (const MedalRecord& r : slot->medals) {
    if (r.player == player) {
      if (out != nullptr) *out = r;
      return true;
    }
  }
  return false;
}

int CMedalist::BuildClubTable(const CSocieta* clubs) {
  // The club map is rebuilt from scratch, so a second call does not count medals twice. The club
  // is read from each player, not from the entrant.
  m_clubs = clubs;
  m_clubMedals.clear();
  for (size_t g = 0; g < m_garas.size(); ++g) {
    for (const MedalRecord& r : m_garas[g].medals) {
      // The kind indexes a three-element array in the next statement, so a value outside 0 to 2
      // has to stop here.
      if (r.kind < 0 || r.kind > 2) throw std::logic_error("internal medalist error");
      // The key g is the position in m_garas: it keeps competitions in counting order and lets
      // GetClubDetails find the competition again.
      m_clubMedals[r.player->GetClubId()][r.kind][static_cast<int>(g)].push_back(r);
    }
  }
  BuildRows();
  return 1;
}

// Needs m_clubMedals filled. A club without medals has no key there and so gets no row.
void CMedalist::BuildRows() {
  m_rows.clear();
  for (const auto& [club, kinds] : m_clubMedals) {
    MedalTally tally;
    for (int k = 0; k < 3; ++k) {
      for (const auto& [garaIndex, records] : kinds[k]) {
        for (const MedalRecord& r : records) {
          if (r.kind != k) throw std::logic_error("internal medalist error");
        }
        tally.AddAll(records);
      }
    }
    m_rows.push_back(MedalRow{tally.gold, tally.silver, tally.bronze, club});
  }
  // Swapping the arguments gives descending order, so of two clubs with equal medals the one with
  // the higher code comes first.
  std::sort(m_rows.begin(), m_rows.end(),
            [](const MedalRow& a, const MedalRow& b) { return MedalRowLess(b, a); });
}

std::vector<MedalDetail> CMedalist::GetClubDetails(int32_t club) const {
  std::vector<MedalDetail> out;
  auto it = m_clubMedals.find(club);
  if (it == m_clubMedals.end()) return out;
  for (int k = 0; k < 3; ++k) {
    for (const auto& [garaIndex, records] : it->second[k]) {
      for (const MedalRecord& r : records) {
        out.push_back(MedalDetail{r.player, r.kind, r.n, m_garas[garaIndex].gara});
      }
    }
  }
  return out;
}

// A slot may hold no medals, for instance one made by SetPending, so the size of m_garas would not
// do as the count.
int CMedalist::CountMedalCompetitions() const {
  int count = 0;
  for (const CGaraMedals& g : m_garas) {
    if (!g.medals.empty()) ++count;
  }
  return count;
}

// Clubs appear in ascending code order, because the loop runs over m_clubMedals and not over the
// sorted m_rows. m_clubs is dereferenced for each club, so it must be set whenever there are
// medals.
void CMedalist::WriteClubLines(std::string* out, bool details) const {
  MedalTally all;
  for (const auto& [club, kinds] : m_clubMedals) {
    MedalTally tally;
    for (int k = 0; k < 3; ++k) {
      for (const auto& [garaIndex, records] : kinds[k]) tally.AddAll(records);
    }
    all.gold += tally.gold;
    all.silver += tally.silver;
    all.bronze += tally.bronze;
    *out +=
        StringFormat("%05d; %6.2lf; %6.2lf; %6.2lf; %6.2lf;    %s\n", club, tally.gold,
                     tally.silver, tally.bronze, tally.Total(), m_clubs->GetClubName(club).c_str());
    // The grand total is already updated at this point, which keeps it the same with and without
    // details.
    if (!details) continue;
    for (int k = 0; k < 3; ++k) {
      if (kinds[k].empty()) continue;
      *out +=
          StringFormat("   ---[%s]----------------------------------------\n", kKindTextNames[k]);
      MedalTally kindTally;
      for (const auto& [garaIndex, records] : kinds[k]) {
        const CGara* gara = m_garas[garaIndex].gara;
        for (const MedalRecord& r : records) {
          *out += StringFormat("     %5s : %6.2lf :   %s\n", gara->GetSigla().c_str(), 1.0 / r.n,
                               NameOf(r.player).c_str());
        }
        kindTally.AddAll(records);
      }
      *out += StringFormat("       TOT : %6.2lf\n", kindTally.Total());
      *out += "\n";
    }
  }
  *out += "; ----------------------------------------------------\n";
  *out += StringFormat("TOTAL; %6.2lf; %6.2lf; %6.2lf; ", all.gold, all.silver, all.bronze);
  *out += StringFormat("GARE: %d\n", CountMedalCompetitions());
}

// The first pass lists the club sums, the second repeats them with the single medals. Lines are
// built with plain line feeds and converted once at the end.
std::string CMedalist::FormatText() const {
  std::string text = ";-------[gold]-[silver]-[bronze]-[TOT]----------------\n";
  WriteClubLines(&text, false);
  text += "\n===================================================================\n";
  WriteClubLines(&text, true);
  return WithCrLf(text);
}

int CMedalist::WriteText(const std::string& path) const {
  // BuildClubTable sets m_clubs, so -1 also covers a table that was never built.
  if (m_clubs == nullptr) return -1;
  return WriteFileAtomic(path, FormatText()) ? 1 : 0;
}

// ---- CMedalRanker ----

CMedalRanker::~CMedalRanker() = default;

// Call SetClubs first, since LeaveMeeting passes the registry on at the end of the walk. The
// counters are not reset here, so use one ranker per walk.
int CMedalRanker::Run(CManifestazione* meeting) { return Extract(meeting, 1); }

// The value -2 means no current phase and lets callers compare the code without a null check.
int CMedalRanker::Formula() const {
  CTournament* phase = GetPhase();
  return phase != nullptr ? phase->GetFormatCode() : -2;
}

// Each competition raises m_total and exactly one of the other four counters; the first failing
// test decides which. The placing state is cleared before the tests, so nothing carries over from
// the previous competition.
int CMedalRanker::FilterGara(CGara* gara) {
  ++m_total;
  m_excluded.clear();
  m_placings.clear();
  m_placingOrder.clear();
  if (!gara->IsValidForMedals()) {
    ++m_notValid;
    return 0;
  }
  if (!gara->IsConcluded()) {
    ++m_notConcluded;
    return 0;
  }
  if (m_typeGroup != 0) {
    const GaraTypeRecord* type = gara->GetType();
    if (type == nullptr || type->group != m_typeGroup) {
      ++m_outsideGroup;
      return 0;
    }
  }
  ++m_counted;
  return 1;
}

bool CMedalRanker::IsEligible(const CMember* member) const {
  CGara* gara = GetGara();
  if (member == nullptr || gara == nullptr) return false;
  CIscrizione entry;
  // The entry is looked up for the entrant as a whole, not per component. No entry, or an entry
  // with a non-zero flag, means not eligible.
  if (!gara->Entries().GetEntryOf(member, &entry)) return false;
  return entry.flags == 0;
}

// Lower is better: a later, worse result does not replace a better one unless force is set. A
// semifinal loser holds 3 and moves to 2 by winning the third-place match.
void CMedalRanker::Place(int place, CMember* member, int offset, bool force) {
  if (member == nullptr) return;
  const int32_t value = place + offset;
  auto put = [&](CMember* key) {
    auto [it, fresh] = m_placings.try_emplace(key);
    // The map is ordered by address, which can differ between runs; this list gives the medals a
    // stable recording order.
    if (fresh) m_placingOrder.push_back(key);
    if (value < it->second.place || force) {
      it->second.place = value;
      it->second.entrant = member;
    }
  };
  // Components are the keys but the whole entrant is the value, so AddMedal can still derive the
  // divisor, and a player placed with two entrants keeps the better result.
  if (member->IsLeader()) {
    const auto* leader = static_cast<const CLeader*>(member);
    for (int i = 0; i < leader->GetComponentCount(); ++i) {
      if (CMember* c = leader->GetComponent(i); c != nullptr) put(c);
    }
  } else {
    put(member);
  }
}

int CMedalRanker::VisitGroupStanding(int position, const CGroupStandingsRow* row) {
  if (Formula() != kFormulaSingleGroup || row == nullptr) return 1;
  // A player excluded from the next round or disqualified in the group takes no place.
  if (IsExcluded(row->exclusionFlags) || IsDisqualified(row->exclusionFlags)) return 1;
  if (IsEligible(row->member)) Place(position, row->member, 0, false);
  return 1;
}

int CMedalRanker::EnterTreeTable(CTreeTable*) { return GetSheetIndex() == 1 ? 0 : 1; }

int CMedalRanker::VisitTreeNode(int round, int index, CGTree* node) {
  if (node == nullptr) return 1;
  // Here the top places come from EnterLastTopXStage, while rounds from 2 up still give theirs
  // below.
  if (Formula() == kFormulaTopX && round <= 1) return 1;
  CMember* winner = node->GetWinner();
  CMember* loser = node->GetLoser();
  auto placeBoth = [&](int winnerPlace, int loserPlace, int loserOffset) {
    if (winner != nullptr && IsEligible(winner)) Place(winnerPlace, winner, 0, false);
    if (loser != nullptr && IsEligible(loser)) Place(loserPlace, loser, loserOffset, false);
  };
  if (round == 0) {
    const bool final = index == 0;
    if (final) {
      placeBoth(0, 1, 0);
    } else {
      // The other nodes of round 0 count as the third-place match: the winner gets 2, the loser 2
      // + 1 = 3.
      placeBoth(2, 2, 1);
    }
    // Undecided participants may already hold places from earlier rounds; both finalists have 1
    // from their semifinals. Marking them unsettled and the match pending keeps such places from
    // earning a medal.
    if (winner == nullptr) {
      if (CTMatch* match = node->GetMatch(); match != nullptr) {
        for (int side = 0; side < 2; ++side) {
          if (CMember* p = match->GetParticipant(side); p != nullptr) m_excluded.insert(p);
        }
      }
      m_medalist.SetPending(GetGara(), final, true);
    }
    return 1;
  }
  if (round > 30) return 1;
  // The value is the worst 0-based place still possible: round 1 gives 1 and 3, round 2 gives 3
  // and 7. The loser's shift is capped at 30 because 1 << 31 does not fit a 32-bit int.
  placeBoth((1 << round) - 1, (round < 30 ? (1 << (round + 1)) : (1 << 30)) - 1, 0);
  return 1;
}

int CMedalRanker::EnterLastTopXStage(CGroupedMatches* stage) {
  // The ranking of this stage decides, so marks left by undecided tree matches must not hold its
  // players back.
  m_excluded.clear();
  if (stage == nullptr) return 1;
  CTournament* phase = GetPhase();
  // With top kind 12 the rank in the stage replaces even a better earlier place; otherwise the
  // better one stays.
  const bool force = phase != nullptr && phase->GetTopKind() == 12;
  const int count = stage->GetPlayerCount();
  for (int i = 0; i < count; ++i) {
    CMember* m = stage->GetRankedPlayer(i);
    if (IsEligible(m)) Place(i, m, 0, force);
  }
  return 1;
}

void CMedalRanker::CommitCompetition(CGara* gara) {
  std::vector<MedalPlacing> records;
  for (CMember* key : m_placingOrder) {
    const CPlacing& p = m_placings[key];
    if (p.place < 0 || p.entrant == nullptr) continue;
    // m_excluded holds match participants, so the test uses the entrant: the component that serves
    // as key would not be found there.
    records.push_back(MedalPlacing{p.place, p.entrant, m_excluded.count(p.entrant) == 0});
  }
  m_medalist.AddCompetition(gara, records);
}

int CMedalRanker::LeaveGara(CGara* gara) {
  LogMessage(kLogTrace, "Gara: [%s] > %s", gara->GetSigla().c_str(), gara->GetName().c_str());
  // This sorted copy serves the trace alone; CommitCompetition reads m_placingOrder. Equal places
  // keep their placing order, and the + 1 below turns 0-based places into ranks.
  std::vector<CPlacing> values;
  for (CMember* key : m_placingOrder) values.push_back(m_placings[key]);
  std::stable_sort(values.begin(), values.end(),
                   [](const CPlacing& a, const CPlacing& b) { return a.place < b.place; });
  for (const CPlacing& v : values) {
    LogMessage(kLogTrace, "   r: %2d, %s", v.place + 1, NameOf(v.entrant).c_str());
  }
  CommitCompetition(gara);
  return 1;
}

int CMedalRanker::LeaveMeeting(CManifestazione*) { return m_medalist.BuildClubTable(m_clubs); }

// The last four numbers add up to the first, because FilterGara puts each competition under one of
// them.
int CMedalRanker::GetInfo(CPropertyList* list, int) const {
  AddInfoLine(list, "Num. complessivo di gare", StringFormat("%d", m_total));
  AddInfoLine(list, "Num. di gare conteggiate", StringFormat("%d", m_counted));
  AddInfoLine(list, "Gare non ancora terminate", StringFormat("%d", m_notConcluded));
  AddInfoLine(list, "Gare non della fascia scelta", StringFormat("%d", m_outsideGroup));
  AddInfoLine(list, "Gare non valide x punti sqaudra", StringFormat("%d", m_notValid));
  return 1;
}

// ---- PDF ----

namespace {

using CTable = CAbstractBoard::CMultiRowTable;

struct CMedalColumn {
  const char* header;
  double share;
  int align;
};

// Row 0 takes the headers, which is why both boards start their data at row 1.
void SetColumns(CTable& table, const CMedalColumn* columns, int count) {
  for (int c = 0; c < count; ++c) {
    table.SetCell(c, 0, TextCell(columns[c].header));
    table.SetColumnWidth(c, columns[c].share);
    table.SetColumnAlign(c, columns[c].align);
  }
}

}  // namespace

// Rows come in the order set by BuildRows. One decimal is printed, so a third of a medal shows as
// 0.3 and three thirds as 1.0.
int CMedalRanker::RenderMedalTable(CPdfDocument& doc, CPdfOutline* outline) {
  const std::vector<MedalRow>& rows = m_medalist.GetRows();
  auto table = CTable::Create(6, static_cast<int>(rows.size()), false);
  if (!table) return 0;
  static const CMedalColumn kColumns[6] = {
      {"CS", 2.5, kBoardAlignLeft},     {"Societa'", 15.0, kBoardAlignLeft},
      {"Ori", 2.0, kBoardAlignCentre},  {"Arg.", 2.0, kBoardAlignCentre},
      {"Brz.", 2.0, kBoardAlignCentre}, {"Tot.", 2.0, kBoardAlignCentre}};
  SetColumns(*table, kColumns, 6);
  table->SetCaptions(PdfString("Medagliere"), "");
  for (size_t i = 0; i < rows.size(); ++i) {
    const MedalRow& r = rows[i];
    const int row = static_cast<int>(i) + 1;
    table->SetCell(0, row, TextCell(StringFormat("%05d", r.club)));
    table->SetCell(1, row, TextCell(m_clubs != nullptr ? m_clubs->GetClubName(r.club) : ""));
    table->SetCell(2, row, TextCell(StringFormat("%.1lf", r.gold)));
    table->SetCell(3, row, TextCell(StringFormat("%.1lf", r.silver)));
    table->SetCell(4, row, TextCell(StringFormat("%.1lf", r.bronze)));
    table->SetCell(5, row, TextCell(StringFormat("%.1lf", r.Total())));
  }
  CMultiTable board;
  board.SetContinuous(true, -1);
  board.SetLandscape(false);
  board.SetOpenAction(true);
  board.AddTable(std::move(table));
  CPdfOutline* item = doc.CreateOutline(outline, "Societa'");
  return board.Render(&doc, item);
}

int CMedalRanker::RenderClubDetails(CPdfDocument& doc, CPdfOutline* outline) {
  CMultiTable board;
  board.SetContinuous(true, -1);
  board.SetLandscape(false);
  board.SetTitles("Medaglie per società", "");
  board.SetOpenAction(false);
  static const CMedalColumn kColumns[4] = {{"Giocatore", 10.0, kBoardAlignLeft},
                                           {"Medaglia", 3.0, kBoardAlignRight},
                                           {"Peso", 2.0, kBoardAlignCentre},
                                           {"Gara", 10.0, kBoardAlignLeft}};
  // Clubs follow the order of the medal table. One whose table cannot be created is skipped and
  // the rest go on.
  for (const MedalRow& r : m_medalist.GetRows()) {
    const std::vector<MedalDetail> details = m_medalist.GetClubDetails(r.club);
    auto table = CTable::Create(4, static_cast<int>(details.size()), false);
    if (!table) continue;
    SetColumns(*table, kColumns, 4);
    table->SetCaptions(PdfString(m_clubs != nullptr ? m_clubs->GetClubName(r.club) : ""), "");
    table->SetMargins(10, 10);
    for (size_t i = 0; i < details.size(); ++i) {
      const MedalDetail& d = details[i];
      const int row = static_cast<int>(i) + 1;
      table->SetCell(0, row, TextCell(NameOf(d.player)));
      // The index stays within 0 to 2, because BuildClubTable throws on other kinds before filing
      // them.
      table->SetCell(1, row, TextCell(kKindPdfNames[d.kind]));
      table->SetCell(2, row, TextCell(StringFormat("%.1lf", 1.0 / d.n)));
      table->SetCell(3, row, TextCell(d.gara != nullptr ? d.gara->GetName() : ""));
    }
    board.AddTable(std::move(table));
  }
  // Tested before the outline entry is created, so an empty board leaves no entry behind.
  if (board.GetTableCount() == 0) return 0;
  CPdfOutline* item = doc.CreateOutline(outline, "Medaglie per societa'");
  return board.Render(&doc, item);
}

int CMedalRanker::RenderPdf(CPdfDocument& doc) {
  doc.AddFont(kPdfFontHelvetica);
  doc.AddFont(kPdfFontHelveticaOblique);
  CPdfOutline* root = doc.CreateOutline(nullptr, "Medagliere");
  int drawn = 0;
  // One drawn board is enough for success.
  if (RenderMedalTable(doc, root) > 0) ++drawn;
  if (RenderClubDetails(doc, root) > 0) ++drawn;
  return drawn > 0 ? 1 : 0;
}

int CMedalRanker::WritePdf(const std::string& path, std::string* error) {
  // A std::exception from drawing or saving becomes result 0 with its text in error, which may be
  // null. Nothing is saved unless a board was drawn.
  try {
    CHaruPdfDocument doc;
    if (RenderPdf(doc) <= 0) {
      if (error != nullptr) *error = "nessuna medaglia da stampare";
      return 0;
    }
    return doc.SaveToFile(path, error) > 0 ? 1 : 0;
  } catch (const std::exception& e) {
    if (error != nullptr) *error = e.what();
    return 0;
  }
}

}  // namespace qorn
