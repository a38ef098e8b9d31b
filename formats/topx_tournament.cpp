/*
 * Runs a competition whose groups and knock-out sheet lead into a final stage, held in m_play. The
 * play is made with placeholder participants as soon as the sheet is built, and
 * StepAfterEliminatoria later collects the real field and starts it. From then on IsStarted is the
 * switch: the current phase is 3, and results, match lookups, standings and placings of that phase
 * go to the play instead of the base class. The play numbers its matches through a pointer to the
 * competition's own counter, so the counter is set before a play is initialised. A Top AB without
 * groups uses the sheet just to hold its draw and enters the final stage in one step.
 */
#include "formats/topx_tournament.h"

#include <algorithm>
#include <bit>
#include <exception>
#include <random>
#include <set>
#include <utility>

#include "engines/format_support.h"
#include "engines/group_sizes.h"
#include "engines/grouped_matches.h"
#include "engines/ko_tree.h"
#include "engines/phase_records.h"
#include "engines/round.h"
#include "engines/standings.h"
#include "engines/tree_table.h"
#include "formats/te_tree.h"
#include "formats/top12_play.h"
#include "formats/top8_play.h"
#include "formats/topab_play.h"
#include "foundation/bits.h"
#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/match_export.h"
#include "model/member.h"
#include "model/member_info.h"
#include "model/my_file.h"
#include "model/refertino.h"

namespace qorn {
namespace {

// Write puts this tag right after the base class's part and Read expects it at the same spot, so
// changing the text makes stored records unreadable.
constexpr const char* kTopXTag = "TOPX";

// Minimum entrants of the Top 4, 8 and 12 by group size 3..12.
constexpr int kMinTop4[] = {6, 6, 12, 20, 30, 42, 56, 72, 90, 110};
// Indexed by group size minus 3, as in the other two tables: groups of 5 read entry 2, which is 16
// entrants.
constexpr int kMinTop8[] = {12, 13, 16, 20, 30, 42, 56, 72, 90, 110};
constexpr int kMinTop12[] = {14, 14, 20, 28, 38, 50, 64, 80, 98, 118};

// The program-wide tie-break argument of the ranking order.
constexpr int kRankingTieBreak = 0;

// Bit 1 of the main sheet's flags word: the Top AB's draw B gives its first seeds to the
// strongest entrants (the competition's "Non considerare le teste di serie ... (Top B)" left
// empty).
constexpr int32_t kTopBSeedsSheetFlag = 0x2;

}  // namespace

// ---- Construction ----

CTopXTournament::CTopXTournament() { CTournament::SetAuxValue(1); }

// Releases the play before the base class is torn down, because the play was handed a pointer to
// the competition's match counter and must not outlive it.
CTopXTournament::~CTopXTournament() { m_play.reset(); }

// ---- Sizing ----

bool CTopXTournament::IsValidTopKind(int kind) {
  return kind == kTopKind4 || kind == kTopKind8 || kind == kTopKind12 || kind == kTopKindAB;
}

// Looks the minimum up by kind and group size; the Top AB has its own calculation. A group size
// outside 3..12 or an unknown kind gives -1, which CheckEntrantCount never accepts as a minimum.
// Example: kind 8 with groups of 5 gives 16.
int CTopXTournament::GetTopXMinEntrants(const CTournamentFactory::CFormatParams& params) {
  const int g = params.groupSize;
  const int kind = params.topKind;
  // Without groups the group size plays no part.
  if (kind == kTopKindAB && params.noGroupPhase != 0) {
    return TopABMinEntrants(g, params.preQualifiedCount, true);
  }
  // This check also protects the table index computed next: the tables hold ten entries, for sizes
  // 3 to 12.
  if (g < 3 || g > 12) return -1;
  const size_t row = static_cast<size_t>(g - 3);
  switch (kind) {
    case kTopKind4:
      return kMinTop4[row];
    case kTopKind8:
      return kMinTop8[row];
    case kTopKind12:
      return kMinTop12[row];
    case kTopKindAB:
      return TopABMinEntrants(g, params.preQualifiedCount, false);
    default:
      return -1;
  }
}

// Without groups the limit is fixed at 1024 entrants; in the other cases the limit of the mixed
// format holds.
int CTopXTournament::GetTopXMaxEntrants(const CTournamentFactory::CFormatParams& params) {
  if (params.topKind == kTopKindAB && params.noGroupPhase != 0) return 1024;
  return GetMixedMaxEntrants(params);
}

// Tells which entrant counts are accepted although they lie below the table minimum. Only the
// entrants who really play in the groups count, so those admitted straight to the Top stage are
// taken off first.
bool CTopXTournament::IsTopXSizeException(int kind, int entrants, int groupSize, int admitted) {
  const int g = groupSize;
  const int m = entrants - admitted;
  if (kind == kTopKind4) return (g == 5 && (m == 9 || m == 10)) || (g == 6 && m == 11);
  if (kind != kTopKind8 || g < 3) return false;
  // Groups of 3 have a rule of their own because the split below would shorten them to 2: with 7
  // entrants it would find one group of 3 and two of 2 and accept them.
  if (g == 3) return m >= 9;
  // More admitted than entrants leaves nothing to split, and the remainder of a negative number
  // would spoil the sum below.
  if (m < 0) return false;
  // d is the number of groups one player short that makes the split come out even. Example with
  // groups of 4: 11 entrants give d = 1, leaving 8 for two full groups, three groups in all, so
  // accepted; 8 entrants give d = 0 and just two groups, so refused.
  const int d = (g - m % g) % g;
  const int rest = m - d * (g - 1);
  return rest >= 0 && rest % g == 0 && d + rest / g >= 3;
}

// Returns 1 when the count fits the format, else 0 with the reason in the error text. The checks
// run in order: minimum or accepted exception, maximum, then the layout of the two draws for a Top
// AB after groups.
int CTopXTournament::CheckEntrantCount(int entrants) {
  CTournamentFactory::CFormatParams p;
  p.formatCode = kTopXFormatCode;
  p.groupSize = GetGroupSize();
  p.preQualifiedCount = GetPreQualifiedCount();
  p.topKind = m_topKind;
  p.noGroupPhase = IsABWithoutGroups() ? 1 : 0;
  const int minimum = GetTopXMinEntrants(p);
  // A negative minimum cannot be met by any count, so only the size exception can still let the
  // entrants through.
  const bool enough = (minimum >= 0 && entrants >= minimum) ||
                      IsTopXSizeException(m_topKind, entrants, p.groupSize, p.preQualifiedCount);
  if (!enough) {
    SetErrorText("per questo tipo di gara sono necessari almeno %d giocatori", minimum);
    return 0;
  }
  const int maximum = GetTopXMaxEntrants(p);
  if (entrants > maximum) {
    SetErrorText("il numero massimo di iscritti supportato e' %d", maximum);
    return 0;
  }
  // A Top AB after groups must be able to lay out both of its draws.
  if (m_topKind == kTopKindAB && !IsABWithoutGroups()) {
    int count = 0;
    int reduced = 0;
    int size = p.groupSize;
    const int n = entrants - p.preQualifiedCount;
    // A forced group count fixes the number of groups, and the reduced ones follow from it.
    // Example: 14 players in 4 groups of 4 give 4 - (14 - 12) = 2 reduced groups, so two of 4 and
    // two of 3.
    if (GetForcedGroupCount() > 0) {
      count = GetForcedGroupCount();
      reduced = count - (n - count * (size - 1));
    } else if (!SplitIntoGroups(n, p.groupSize, &count, &reduced, &size)) {
      SetErrorText("numero di giocatori non ammesso");
      return 0;
    }
    std::string message;
    if (!CheckTopABWithGroups(entrants, p.preQualifiedCount, count, reduced, &message)) {
      // The message goes in as an argument rather than as the format, so a percent sign inside it
      // is printed as it stands.
      SetErrorText("%s", message.c_str());
      return 0;
    }
  }
  return 1;
}

// The sheet round at which the knock-out ends. StepAfterEliminatoria reads the qualifiers from the
// nodes of this round, so the value must match the kind and the aux value in force when the sheet
// is played.
int CTopXTournament::StopRoundFor(int kind) const {
  return kind == kTopKind8 && GetAuxValue() > 0 ? 3 : 2;
}

// Accepts a kind only when the number of directly admitted entrants is exactly what it demands, so
// that number and the aux value have to be set beforehand. Example: kind 12 is refused with -1
// unless 8 are admitted.
int CTopXTournament::SetTopKind(int kind) {
  const int required =
      CTopXInterface::GetTopXQualifierCount(kind, GetAuxValue(), GetPreQualifiedCount());
  if (required < 0 || required != GetPreQualifiedCount()) return -1;
  // The new kind is passed in explicitly because m_topKind still holds the old one here; a refused
  // kind has changed nothing by this point.
  if (CTreeTable* sheet = PeekSheet(0)) sheet->SetStopRound(StopRoundFor(kind));
  m_topKind = kind;
  return 1;
}

int CTopXTournament::SetGroupOptions(const CGroupOptions& options) {
  if (options.noGroupPhase != 0) m_topOptions |= kTopXWithoutGroups;
  return CMixedTournament::SetGroupOptions(options);
}

// The aux value doubles as the play's mode, so an existing play is told as well. Value 0 resets
// the stop round to 2 here; for a positive value SetTopKind and CreateKnockoutSheets choose the
// round.
void CTopXTournament::SetAuxValue(int value) {
  if (value == 0) {
    if (CTreeTable* sheet = PeekSheet(0)) sheet->SetStopRound(2);
  }
  CTournament::SetAuxValue(value);
  if (m_play) m_play->SetTopMode(value);
}

// Without groups there is no group size to report: -1 is returned and both output values stay
// untouched.
int CTopXTournament::GetLargestGroupSize(int* groupCount, int* smallerGroups) {
  if (IsABWithoutGroups()) return -1;
  return CMixedTournament::GetLargestGroupSize(groupCount, smallerGroups);
}

// ---- The play ----

void CTopXTournament::InitMatchCounter() {
  // The Top stage's matches follow every match the competition already numbered, the rounds of
  // the sheets that are never played included, so that no two matches share a number.
  int32_t next = 1;
  // Takes the highest number in use plus one. Example: groups numbered up to 24 and a sheet up to
  // 31 give 32; with no match at all the result stays 1.
  for (const auto& group : Groups()) {
    if (group == nullptr) continue;
    for (const CTMatch& m : group->GetMatchVector()) next = std::max(next, m.GetNumber() + 1);
  }
  for (int i = 0; i < GetSheetCount(); ++i) {
    CTreeTable* sheet = PeekSheet(i);
    if (sheet == nullptr) continue;
    for (const auto& round : sheet->GetRounds()) {
      for (const CGTree* node : round) {
        if (node != nullptr && node->GetMatch() != nullptr) {
          next = std::max(next, node->GetMatch()->GetNumber() + 1);
        }
      }
    }
  }
  // Overwrites the shared counter, which may also lower it. Read therefore saves the stored value
  // before it makes a play.
  SetNextMatchNumber(next);
}

// Rebuilds the tree of the sheet in the shape it had when played. Without groups the arguments of
// Create must stay the same as in StepForward, and a group count other than 0 is refused. Returns
// 1 or 0.
int CTopXTournament::CreateStoredSheetTrees(CTreeTable* main, CTreeTable* consolation, int groups,
                                            bool sameSize) {
  if (IsABWithoutGroups()) {
    if (main == nullptr || groups != 0) return 0;
    const int made =
        main->Create(GetEntrantCount(), false, GetPreQualifiedCount(), true, LiveOption()) < 1 ? 0
                                                                                               : 1;
    // A stop round equal to the number of rounds means that no round of the sheet is played.
    if (made == 1) main->SetStopRound(static_cast<int32_t>(main->GetRounds().size()));
    return made;
  }
  const int made = CreateSheetTrees(main, consolation, groups, 0, sameSize);
  if (made == 1 && main != nullptr) main->SetStopRound(StopRoundFor(m_topKind));
  return made;
}

// Makes and initialises a play without putting it into m_play, so callers decide when it replaces
// the old one. The result is null when the admitted count does not suit the kind, the kind is
// unknown or Init fails. As a side effect the match counter is set anew, even when the call fails
// in Init.
std::unique_ptr<CTopXInterface> CTopXTournament::CreatePlay() {
  const int admitted = GetPreQualifiedCount();
  if (!IsABWithoutGroups() &&
      CTopXInterface::GetTopXQualifierCount(m_topKind, GetAuxValue(), admitted) != admitted) {
    return nullptr;
  }
  std::unique_ptr<CTopXInterface> play;
  switch (m_topKind) {
    case kTopKind4:
      play = std::make_unique<CTop4Play>();
      break;
    case kTopKind8:
      play = std::make_unique<CTop8Play>();
      break;
    case kTopKind12:
      play = std::make_unique<CTop12Play>();
      break;
    case kTopKindAB:
      play = std::make_unique<CTopABPlay>();
      break;
    default:
      return nullptr;
  }
  // Mode, format, option and member kind are handed over before Init, so that they are in place
  // for whatever Init builds.
  play->SetTopMode(GetAuxValue());
  play->SetTeamFormat(GetTeamFormat());
  uint8_t option = 0;
  GetOptionFlagOut(&option);
  play->SetMatchOption(option);
  const int kind = GetCompetition() != nullptr ? GetCompetition()->GetKind() : 1;
  play->SetMemberKind(kind == kKindDoubles ? 2 : kind == kKindTeams ? 4 : 1);
  // Has to come before Init, which receives a pointer to this counter and numbers the stage's
  // matches from it.
  InitMatchCounter();
  CTopXInitContext context;
  context.counter = MatchCounter();
  context.entrants = GetEntrantCount();
  context.admitted = admitted;
  // The groups are counted as stored: the play is made while the group draw is still going on.
  const int groups = static_cast<int>(Groups().size());
  // Example: without groups, 40 entrants of whom 8 are admitted leave 32 seats; with groups, 12 of
  // them give 24 seats.
  context.seats = IsABWithoutGroups() ? GetEntrantCount() - admitted : 2 * groups;
  context.groupSize = GetGroupSize();
  context.groupCount = groups;
  context.reducedGroups = GetReducedGroups();
  context.withoutGroups = IsABWithoutGroups();
  if (!IsABWithoutGroups()) {
    if (CTreeTable* sheet = PeekSheet(0)) {
      for (const CGTree* leaf : sheet->GetLeaves()) {
        // Turns the leaf's seed into an index from 0. A missing leaf still adds an entry, -1, so
        // the list stays in step with the leaves.
        context.leafGroups.push_back(leaf != nullptr ? leaf->GetSeed() - 1 : -1);
      }
    }
  }
  if (play->Init(context) < 0) return nullptr;
  return play;
}

// The new play is in place before it is filled. When filling fails the result is 0 but m_play is
// set all the same, which is why StepForward drops it on failure.
int CTopXTournament::CreatePlayAndFill() {
  std::unique_ptr<CTopXInterface> play = CreatePlay();
  if (!play) return 0;
  m_play = std::move(play);
  return m_play->FillProvisional(GetEntrants(), GetPreQualifiedCount()) >= 0 ? 1 : 0;
}

// A started play has its real participants, and filling it again would put placeholders back, so
// it is left alone and reported as fine. Returns 0 when there is no play or filling fails.
int CTopXTournament::FillProvisionalIfNeeded() {
  if (!m_play) return 0;
  if (m_play->IsStarted()) return 1;
  return m_play->FillProvisional(GetEntrants(), GetPreQualifiedCount()) >= 0 ? 1 : 0;
}

// ---- Knock-out build ----

int CTopXTournament::BuildKnockoutSheets(int groups) {
  // The sheet has to exist before the play, because CreatePlay reads its leaves and numbers the
  // stage's matches after those of the sheet.
  if (CreateKnockoutSheets(groups, GetPreQualifiedCount(), false) < 1) return 0;
  return CreatePlayAndFill() >= 1 ? 1 : 0;
}

// The admitted count is ignored and 0 passed on, since admitted entrants do not take part in the
// knock-out after the groups. Without groups each entrant counts as a group with one qualifier, so
// 20 entrants ask for a sheet of 20.
int CTopXTournament::CreateKnockoutSheets(int groups, int, bool sameSize) {
  int count = groups;
  if (groups == 0 && IsABWithoutGroups()) {
    SetQualifiersPerGroupValue(1);
    count = GetEntrantCount();
  }
  // This format works on one sheet; a second one, such as a consolation draw, makes the build
  // fail.
  if (GetSheetCount() != 1) return 0;
  const int made = CMixedTournament::CreateKnockoutSheets(count, 0, sameSize);
  if (made >= 1) {
    // Set again after each build, because the new tree must stop where the current kind takes its
    // qualifiers.
    if (CTreeTable* sheet = PeekSheet(0)) sheet->SetStopRound(StopRoundFor(m_topKind));
  }
  return made;
}

int CTopXTournament::FillKnockoutFromGroups(int) {
  if (GetSheetCount() != 1) return 0;
  const int filled = CMixedTournament::FillKnockoutFromGroups(0);
  // The Top AB's sheet only holds the group qualifiers: no round of it is ever played.
  if (filled == 1 && m_topKind == kTopKindAB) {
    // Done after the fill, and only if it succeeded, replacing the stop round that
    // CreateKnockoutSheets had set.
    if (CTreeTable* sheet = PeekSheet(0)) {
      sheet->SetStopRound(static_cast<int32_t>(sheet->GetRounds().size()));
    }
  }
  return filled;
}

// ---- Entering the Top stage ----

std::optional<std::vector<CEntrant>> CTopXTournament::DrawTopABSeatsA(const CTreeTable& sheet,
                                                                      int levels) {
  // Lists draw A seat by seat in leaf order. Without admitted entrants it copies the sheet's
  // leaves; otherwise the admitted and the qualifiers are seated again in a larger draw. An
  // admitted place with no member makes the whole draw fail. The admitted are the first entries of
  // the entrant list.
  std::vector<CMember*> admitted;
  for (int i = 0; i < GetPreQualifiedCount(); ++i) {
    CMember* member = GetEntrantMember(i);
    if (member == nullptr) return std::nullopt;
    admitted.push_back(member);
  }
  // The group qualifiers where the sheet's draw put them; an empty leaf (a qualifier who bears
  // exclusion flags, or a bye of the sheet) stays a bye.
  const std::vector<CGTree*>& leaves = sheet.GetLeaves();
  std::vector<CEntrant> seats;
  if (admitted.empty()) {
    // The copy is valid only if both draws are equally large: 4 levels need exactly 16 leaves.
    if (leaves.size() != size_t{1} << levels) return std::nullopt;
    for (const CGTree* leaf : leaves) {
      seats.push_back(CEntrant{leaf != nullptr ? leaf->GetEntrant() : nullptr, 0});
    }
    return seats;
  }
  // With admitted entrants draw A is larger than the sheet: they take its first seeds (no two of
  // them meet in the first round) and the qualifiers follow by their seed on the sheet.
  std::vector<const CGTree*> bySeed(leaves.begin(), leaves.end());
  // Sorts a copy of the pointers, so the sheet's own leaf order is not disturbed. A missing leaf
  // counts as seed 0 and comes first.
  std::stable_sort(bySeed.begin(), bySeed.end(), [](const CGTree* a, const CGTree* b) {
    return (a != nullptr ? a->GetSeed() : 0) < (b != nullptr ? b->GetSeed() : 0);
  });
  // An empty leaf between two qualifiers stays in the list as null, so later seeds do not move up;
  // only nulls at the end are dropped. Example: A, null, B, null becomes A, null, B.
  std::vector<CMember*> qualifiers;
  for (const CGTree* leaf : bySeed) {
    qualifiers.push_back(leaf != nullptr ? leaf->GetEntrant() : nullptr);
  }
  while (!qualifiers.empty() && qualifiers.back() == nullptr) qualifiers.pop_back();
  if (!BuildTopABDrawSeats(admitted, qualifiers, levels, seats)) return std::nullopt;
  return seats;
}

std::optional<std::vector<CEntrant>> CTopXTournament::DrawTopABSeatsB(
    const CTreeTable& sheet, int levels, const std::vector<CEntrant>& drawA) {
  // Draw B takes whoever has no seat in draw A. Admitted entrants belong to no group, but as they
  // sit in draw A the group search below does not reach them.
  std::set<const CMember*> inA;
  for (const CEntrant& seat : drawA) {
    if (seat.member != nullptr) inA.insert(seat.member);
  }
  // Every other entrant, in entry order, with the group that holds him; one who bears exclusion
  // flags there goes no further.
  std::vector<std::pair<CMember*, int>> others;
  const int groups = static_cast<int>(Groups().size());
  for (const CEntrant& entry : GetEntrants()) {
    if (entry.member == nullptr || inA.count(entry.member) != 0) continue;
    int found = -1;
    // The search ends at the first group that holds the player, because found stops being
    // negative.
    for (int j = 0; j < groups && found < 0; ++j) {
      CRound* group = GroupAt(j);
      if (group != nullptr && group->FindPlayer(entry.member) >= 0) found = j;
    }
    // An entrant outside draw A who is in no group contradicts the group phase, so the whole draw
    // is given up rather than leaving him out unnoticed.
    if (found < 0) return std::nullopt;
    if (GroupAt(found)->IsPlayerExcluded(entry.member)) continue;
    others.emplace_back(entry.member, found);
  }
  // Players of one group are spread over the two halves; when the seeds count here, the strongest
  // take the first seeds, as in the consolation draw.
  std::mt19937 random(CPRNG::GetInstance()->NextUInt32());
  // The tree works with a pointer to random, which is declared before it and so is destroyed after
  // it.
  CTeTree tree;
  tree.SetRandom(&random);
  tree.SetKeysChecked(false);
  if (!tree.Init(levels)) return std::nullopt;
  std::vector<CTeTree::SlotPtr> primary;
  std::vector<CTeTree::SlotPtr> rest;
  const bool seeded = (sheet.GetFlags() & kTopBSeedsSheetFlag) != 0;
  // With no seeding the number of heads is 0, so the primary list stays empty and everyone is
  // placed from the rest.
  const int heads = seeded ? ConsolationHeads(static_cast<int>(others.size())) : 0;
  // The entrants are still in entry order, so the first ones become the heads. Example: with 4
  // heads among 10, entries 0 to 3 go to primary and 4 to 9 to rest.
  for (size_t i = 0; i < others.size(); ++i) {
    auto slot = std::make_unique<CTePlayerSlot>();
    slot->member = others[i].first;
    // Players of one group share a key, which is how the tree can tell them apart from the others.
    // Group 0 gets key 1, or 2 when seeds count, so 0 is never used as a key.
    slot->key = others[i].second + (seeded ? 2 : 1);
    slot->rank = 0;
    (static_cast<int>(i) < heads ? primary : rest).push_back(std::move(slot));
  }
  // Placing may throw. The exception is turned into an error text and an empty result, so callers
  // have just one kind of failure to handle.
  try {
    const int placed = seeded && GetQualifiersPerGroup() >= 4
                           ? tree.PlaceBalanced(std::move(primary), std::move(rest))
                           : tree.PlaceCrossed(std::move(primary), std::move(rest));
    if (placed < 0) return std::nullopt;
  } catch (const std::exception& e) {
    SetErrorText("%s", e.what());
    return std::nullopt;
  }
  // Each seat starts empty and whatever is not filled below remains a bye: 3 levels give 8 seats,
  // so 6 players leave 2 byes.
  std::vector<CEntrant> seats(size_t{1} << levels, CEntrant{});
  for (int i = 0; i < tree.GetPlaced(); ++i) {
    const CTeTree::CSeedRecord* record = tree.GetSeedRecord(i);
    const auto* slot =
        record != nullptr ? dynamic_cast<const CTePlayerSlot*>(record->slot) : nullptr;
    if (slot == nullptr || slot->bye) continue;
    // Records come in seed order while the list is in leaf order; GetSeedSlot turns the one into
    // the other.
    seats[static_cast<size_t>(GetSeedSlot(i, levels))].member = slot->member;
  }
  return seats;
}

// Joins the two draws into one list, A first and then B, the order in which Start receives them.
// With 4 levels and no admitted entrants, A fills entries 0 to 15 and B entries 16 to 31. On any
// failure the result is 0 and the list is empty.
int CTopXTournament::BuildABListWithGroups(std::vector<CEntrant>& list) {
  list.clear();
  // Each draw has one seat per leaf of a sheet of its column count: at most a full sheet.
  constexpr int kMostLevels = std::bit_width(static_cast<unsigned>(kMaxDrawSize)) - 1;
  // The cast also gives null when there is no play, so one test covers a missing play and a play
  // of another kind.
  const auto* ab = dynamic_cast<const CTopABPlay*>(m_play.get());
  const CTreeTable* sheet = PeekSheet(0);
  if (ab == nullptr || sheet == nullptr) return 0;
  const int levels = ab->GetColumnCount();
  // The upper limit keeps the shift that computes the number of seats within a full sheet.
  if (levels < 1 || levels > kMostLevels) return 0;
  const std::optional<std::vector<CEntrant>> drawA = DrawTopABSeatsA(*sheet, levels);
  if (!drawA) return 0;
  // Draw B needs the finished draw A, since it is made of the entrants missing there.
  const std::optional<std::vector<CEntrant>> drawB = DrawTopABSeatsB(*sheet, levels, *drawA);
  if (!drawB) return 0;
  list = *drawA;
  list.insert(list.end(), drawB->begin(), drawB->end());
  return 1;
}

// Copies the sheet's leaves in order, empty ones included, so that an entry's index is its place
// in the draw and byes keep their seats.
int CTopXTournament::BuildABListWithoutGroups(std::vector<CEntrant>& list) {
  list.clear();
  CTreeTable* sheet = PeekSheet(0);
  if (sheet == nullptr) return -1;
  const int k = CeilLog2(static_cast<uint32_t>(GetEntrantCount()));
  // The sheet must have the depth the entrants call for: 20 entrants need 5 rounds, for 32 leaves.
  // Any other depth means that it was built for another field.
  if (static_cast<int>(sheet->GetRounds().size()) != k) return -1;
  for (const CGTree* leaf : sheet->GetLeaves()) {
    list.push_back(CEntrant{leaf != nullptr ? leaf->GetEntrant() : nullptr, 0});
  }
  return 1;
}

// Gathers the field of the final stage and starts the play. The Top AB hands over a seated draw
// with its byes; the other kinds hand over a list sorted by ranking without gaps. Returns 1, or 2
// when Start answers 2; 0 or a negative number means that the play was not started.
int CTopXTournament::StepAfterEliminatoria() {
  if (!m_play || m_play->IsStarted()) return -1;
  std::vector<CEntrant> list;
  if (m_topKind == kTopKindAB) {
    const int built =
        IsABWithoutGroups() ? BuildABListWithoutGroups(list) : BuildABListWithGroups(list);
    if (built < 1) return -1;
  } else {
    // The admitted go in first, then the qualifiers; after the sort this order still decides
    // between members who rank equal.
    for (int i = 0; i < GetPreQualifiedCount(); ++i) {
      list.push_back(CEntrant{GetEntrantMember(i), 0});
    }
    const int c = m_play->GetQualifierCount();
    if (c < 0) return 0;
    CTreeTable* sheet = PeekSheet(0);
    if (sheet == nullptr) return 0;
    const int rounds = static_cast<int>(sheet->GetRounds().size());
    // With the stop round at or beyond the last round nothing was played on the sheet, so its
    // leaves are the qualifiers themselves. Example: a sheet of 8 leaves has 3 rounds, and a stop
    // round of 3 takes all 8.
    if (sheet->GetStopRound() >= rounds) {
      std::vector<const CGTree*> leaves(sheet->GetLeaves().begin(), sheet->GetLeaves().end());
      // The number of leaves must be exactly what the play asks for, otherwise it is the wrong
      // sheet for this kind.
      if (static_cast<int>(leaves.size()) != c) return 0;
      std::stable_sort(leaves.begin(), leaves.end(), [](const CGTree* a, const CGTree* b) {
        return (a != nullptr ? a->GetSeed() : 0) < (b != nullptr ? b->GetSeed() : 0);
      });
      for (const CGTree* leaf : leaves) {
        // Empty leaves are passed over, so the list may end up shorter than the play's full field;
        // Start is told the real count.
        if (leaf != nullptr && leaf->GetEntrant() != nullptr) {
          list.push_back(CEntrant{leaf->GetEntrant(), 0});
        }
      }
    } else {
      for (int i = 0; i < c; ++i) {
        // Reads the winners of the first c nodes at the stop round. A node without a winner is
        // skipped, just like an empty leaf above.
        const CGTree* node = sheet->GetNode(sheet->GetStopRound(), i);
        if (node != nullptr && node->GetWinner() != nullptr) {
          list.push_back(CEntrant{node->GetWinner(), 0});
        }
      }
    }
    // Puts admitted and qualifiers into one ranking order. The sort is stable so that equal ranks
    // keep the order in which they were collected.
    std::stable_sort(list.begin(), list.end(), [](const CEntrant& a, const CEntrant& b) {
      return CompareByRanking(a.member, b.member, kRankingTieBreak) < 0;
    });
    // Catches a member listed twice in neighbouring places after the sort. The code tells the
    // index: equal entries at 2 and 3 return -102, and the offset of 100 keeps it apart from the
    // plain -1.
    for (size_t i = 0; i + 1 < list.size(); ++i) {
      if (list[i].member == list[i + 1].member) return -(100 + static_cast<int>(i));
    }
  }
  const int started = m_play->Start(list, static_cast<int>(list.size()));
  if (started <= 0) return -1;
  // The real participants have just replaced the placeholders, so which matches can be played has
  // to be worked out again.
  m_play->ApplyPlayableFlags();
  return started == 2 ? 2 : 1;
}

// Fills the sheet with all entrants and draws it. The entrants must be in before InitMatches, and
// the matches must exist before MakeDraw. A refused entrant leaves the sheet half filled;
// StepForward then destroys the tree.
int CTopXTournament::CreateDrawFromIscrizioni() {
  CTreeTable* sheet = PeekSheet(0);
  if (sheet == nullptr) return 0;
  sheet->Clear();
  for (const CEntrant& entry : GetEntrants()) {
    if (sheet->AddEntrant(entry.member, -1) != 1) return 0;
  }
  sheet->InitMatches();
  sheet->SetProgressCallback(GetProgressCallback(), GetProgressContext());
  return sheet->MakeDraw(1, 0, GetQuickDraw() != 0) >= 1 ? 1 : 0;
}

// Without groups a single call builds the sheet, makes the play, draws the entrants and starts the
// stage, undoing the tree and the play when a later step fails. With groups the base class takes
// the step, and a Top AB goes straight on into its final stage.
int CTopXTournament::StepForward() {
  if (IsABWithoutGroups()) {
    ApplyMatchDefaults();
    // This path is open only before anything was drawn; a second call finds other phase states and
    // returns 0.
    if (GetPhaseIndex() != 0 || GetGroupState() != 0) return 0;
    if (CheckEntrantCount(GetEntrantCount()) != 1) return -1;
    // Kept aside until the draw has succeeded, so a failed attempt does not touch the stored draw
    // ids.
    const uint32_t groupDrawId = CPRNG::GetInstance()->NextUInt32();
    if (GetSheetCount() != 1 || PeekSheet(0) == nullptr) return 0;
    CTreeTable* sheet = PeekSheet(0);
    if (sheet->Create(GetEntrantCount(), false, GetPreQualifiedCount(), true, LiveOption()) < 1) {
      return 0;
    }
    // Failure removes both the tree and the play, so that the next call starts from an empty
    // sheet.
    if (CreatePlayAndFill() <= 0) {
      sheet->DestroyTree();
      m_play.reset();
      return 0;
    }
    if (CreateDrawFromIscrizioni() < 1) {
      sheet->DestroyTree();
      m_play.reset();
      return -1;
    }
    // No round of the sheet is played: it only holds the draw of the entrants.
    sheet->SetStopRound(static_cast<int32_t>(sheet->GetRounds().size()));
    SetDrawIds(groupDrawId, CPRNG::GetInstance()->NextUInt32());
    // The states move on before the start is tried, and are put back below if it fails, to the
    // same values that ReopenEliminatoria uses.
    SetPhaseStates(1, 3, 1);
    const int started = StepAfterEliminatoria();
    if (started < 1) {
      sheet->DestroyTree();
      m_play.reset();
      SetPhaseStates(0, 0, -1);
    }
    return started;
  }
  const int result = CMixedTournament::StepForward();
  // A Top AB has no knock-out round to wait for, so its stage starts as soon as the sheet phase is
  // reached. The caller then gets the result of the start instead of that of the base step.
  if (m_topKind == kTopKindAB && GetPhaseIndex() == 1 && m_play && !m_play->IsStarted()) {
    return StepAfterEliminatoria();
  }
  return result;
}

// ---- Going back and stepping ----

bool CTopXTournament::CanReopenEliminatoria() {
  return m_play && m_play->IsStarted() && m_play->CanReopenEliminatoria();
}

// Takes the competition back from the final stage. The result tells how far: 1 the knock-out is
// open again, 2 the knock-out was reset as well, 3 back before the draw of the entries, 0 nothing
// was reopened.
int CTopXTournament::ReopenEliminatoria() {
  if (!m_play || !m_play->IsStarted()) return 0;
  // The play is asked first, and while it refuses neither the sheet nor the phase states are
  // touched.
  if (m_play->Reopen(GetEntrants(), GetPreQualifiedCount()) < 0) return 0;
  if (m_topKind != kTopKindAB) return 1;
  if (IsABWithoutGroups()) {
    // Back before the draw of the entries: the next step draws them anew.
    if (CTreeTable* sheet = PeekSheet(0)) sheet->DestroyTree();
    m_play.reset();
    SetPhaseStates(0, 0, -1);
    return 3;
  }
  // The Top AB's sheet has no rounds to correct, so going back to it alone would lead nowhere; the
  // knock-out itself is undone.
  ResetKnockout();
  return 2;
}

// Only single steps forward (1) or back (-1) exist, and only once the play has started.
bool CTopXTournament::CanStepTopX(int direction) {
  if (direction != 1 && direction != -1) return false;
  return m_play && m_play->IsStarted() && m_play->CanStep(direction);
}

int CTopXTournament::StepTopX(int direction) {
  if (!CanStepTopX(direction)) return 0;
  const int result = m_play->Step(direction);
  // Refreshed whatever the step returned, since a change of the live stages also changes which
  // matches can be played.
  m_play->ApplyPlayableFlags();
  return result;
}

int CTopXTournament::TopXAnticipateSameSocietaMatches() {
  return m_play ? m_play->OrderSameClubFirst() : -1;
}

// ---- Phases ----

bool CTopXTournament::InKnockoutPhase() { return m_play && !m_play->IsStarted(); }

// A started play overrides the base class's answer. Until then the play is provisional and the
// base decides between the earlier phases.
int CTopXTournament::GetCurrentPhase() {
  if (m_play && m_play->IsStarted()) return 3;
  return CMixedTournament::GetCurrentPhase();
}

// A provisional play is never asked whether it is finished; it has to be started first.
bool CTopXTournament::IsConcluded() {
  return m_play && m_play->IsStarted() && m_play->IsFinished();
}

// Phases 1 and 2 feed the field of the final stage, so they are locked once the play has started,
// and also while there is none. Reopening unlocks them.
bool CTopXTournament::IsPhaseEditable(int phase) {
  if (phase == 1 || phase == 2) {
    if (!m_play || m_play->IsStarted()) return false;
  }
  if (phase == 3) return true;
  return CMixedTournament::IsPhaseEditable(phase);
}

// Asks for the sheet phase, a finished sheet and a play that still waits. RecomputePhase uses it
// to enter the final stage without a separate command.
bool CTopXTournament::CanCreateTopXStage() {
  CTreeTable* sheet = PeekSheet(0);
  return GetPhaseIndex() == 1 && sheet != nullptr && sheet->IsFinished() && m_play &&
         !m_play->IsStarted();
}

// Adds the counts of both parts, so 5 from the base and 3 from the play give 8. A negative result
// from either is passed on alone.
int CTopXTournament::UpdateMatchStatus() {
  const int result = CMixedTournament::UpdateMatchStatus();
  if (result < 0) return result;
  if (!m_play) return -1;
  const int flags = m_play->ApplyPlayableFlags();
  return flags < 0 ? flags : result + flags;
}

// Brings the competition up to date after changes. It may start the final stage by itself when the
// sheet turns out to be finished; if that start fails, the phase simply stays 2 and the result is
// still 0.
int CTopXTournament::RecomputePhase() {
  CMixedTournament::RecomputePhase();
  const int phase = GetCurrentPhase();
  if (phase == 2 && CanCreateTopXStage()) {
    StepAfterEliminatoria();
  } else if (phase == 3 && m_play) {
    // Results are worked through first, because the playable flags depend on who has reached which
    // match.
    m_play->RecomputeStage();
    m_play->ApplyPlayableFlags();
  }
  return 0;
}

// ---- Matches ----

int CTopXTournament::PropagateResult(const CResultUpdate& update) {
  // The phase kind stored in the match decides who handles it: 3 belongs to the play, anything
  // else to the base class.
  if (update.match == nullptr || update.match->FloatingVals().GetPhaseKind() != 3) {
    return CMixedTournament::PropagateResult(update);
  }
  if (!m_play) return -101;
  // Propagating comes before the flags, since a match can become playable through the player who
  // has just moved into it.
  m_play->PropagateResult(update.match);
  m_play->RefreshPlayableFlags(update.match);
  return 1;
}

// Enters a result and carries it on through the stage. A score that is not accepted returns its
// code at once, before anything is propagated; -101 means that there is no play.
int CTopXTournament::SetMatchResult(const CResultUpdate& update) {
  if (update.match == nullptr || update.match->FloatingVals().GetPhaseKind() != 3) {
    return CMixedTournament::SetMatchResult(update);
  }
  if (!m_play) return -101;
  CTMatch* match = update.match;
  // A match with a pairing state other than 0 takes no score: any text settles it as a walkover,
  // an empty one resets it.
  if (match->GetPairingState() != 0) {
    if (!update.text.empty()) {
      match->ResolvePlaceholderWalkover();
    } else {
      match->Reset(false);
    }
  } else {
    const int applied = ApplyLiveScoreUpdate(update);
    if (applied < 1) return applied;
  }
  m_play->PropagateResult(match);
  m_play->RefreshPlayableFlags(match);
  return 1;
}

double CTopXTournament::GetPhaseProgress(int phase, int* decided, int* total) {
  if (phase == 3) {
    if (!m_play) return -1.0;
    return m_play->GetPlayProgress(decided, total);
  }
  return CMixedTournament::GetPhaseProgress(phase, decided, total);
}

// In phase 3 the row is the stage and the column the match within it, both from 0. Values out of
// range give null instead of reaching the stage.
CTMatch* CTopXTournament::GetMatch(int phase, int row, int column) {
  if (phase == 3) {
    CGroupedMatches* stage = GetTopXStage(row);
    return stage != nullptr && column >= 0 && column < stage->GetMatchCount()
               ? stage->GetMatch(column)
               : nullptr;
  }
  return CMixedTournament::GetMatch(phase, row, column);
}

int CTopXTournament::GetMatchCount(int phase, int row) {
  if (phase == 3) {
    CGroupedMatches* stage = GetTopXStage(row);
    return stage != nullptr ? stage->GetMatchCount() : 0;
  }
  return CMixedTournament::GetMatchCount(phase, row);
}

// The range check that the phase 3 lookups here share: no play or a stage outside 0 to count - 1
// gives null.
CGroupedMatches* CTopXTournament::GetTopXStage(int stage) {
  if (!m_play || stage < 0 || stage >= m_play->GetStageCount()) return nullptr;
  return m_play->GetStageMatches(stage);
}

int CTopXTournament::GetTopXSlotCount(int stage) {
  CGroupedMatches* group = GetTopXStage(stage);
  return group != nullptr ? group->GetMatchCount() : 0;
}

CTMatch* CTopXTournament::GetTopXSlotMatch(int stage, int slot) {
  CGroupedMatches* group = GetTopXStage(stage);
  return group != nullptr && slot >= 0 && slot < group->GetMatchCount() ? group->GetMatch(slot)
                                                                        : nullptr;
}

// The base class is tried first and the play only for matches it does not know. The position may
// be null when a caller just wants to know whether the match belongs to the competition.
bool CTopXTournament::DescribeMatchPosition(const CTMatch* match, CMatchPosition* position) {
  if (CMixedTournament::DescribeMatchPosition(match, position)) return true;
  if (!m_play || match == nullptr) return false;
  CTopXMatchPosition where;
  if (!m_play->DescribeMatchPosition(match, &where)) return false;
  if (position != nullptr) {
    position->title = where.title;
    position->phaseKind = where.phaseKind;
    position->sheetOrStage = where.stage;
    position->groupOrRound = where.index;
    position->indexOrTopKind = where.topSize;
  }
  return true;
}

int CTopXTournament::CollectPhaseMatches(CPhaseMatchSet* set) {
  const int result = CMixedTournament::CollectPhaseMatches(set);
  // Below 2 the base's result is final and the play adds nothing.
  if (result < 2) return result;
  return m_play ? m_play->CollectMatchBlocks(set) : -1;
}

CTMatch* CTopXTournament::FindMatch(CMatchQuery* query) {
  if (query == nullptr) return nullptr;
  // A Top AB numbers its matches from the same start as its never-played sheet: the sheet is
  // not searched then.
  if (m_topKind != kTopKindAB) {
    if (CTMatch* found = CMixedTournament::FindMatch(query)) return found;
  } else {
    // The groups are searched by hand here, because the base class's search would take in the
    // sheet too.
    for (int i = 0; i < GetGroupCount(); ++i) {
      CRound* group = GroupAt(i);
      if (group == nullptr) continue;
      for (int m = 0; m < group->GetMatchCount(); ++m) {
        if (group->GetMatch(m)->GetNumber() == query->number) return group->GetMatch(m);
      }
    }
  }
  if (!m_play) return nullptr;
  return m_play->FindMatch(*query);
}

int CTopXTournament::CollectAbsences(const CMember* member, CAbsenceList* list) {
  int count = CMixedTournament::CollectAbsences(member, list);
  // Adds one to the count however many entries the play appended; the entries themselves go into
  // the same list.
  if (m_play && list != nullptr && m_play->CollectAbsence(member, 3, list->entries) > 0) ++count;
  return count;
}

void CTopXTournament::CollectMatchRecords(std::vector<CRefertinoRecord>& records,
                                          const CMatchFilter& filter) {
  CMixedTournament::CollectMatchRecords(records, filter);
  if (!m_play) return;
  for (int s = 0; s < m_play->GetStageCount(); ++s) {
    CGroupedMatches* stage = m_play->GetStageMatches(s);
    if (stage == nullptr) continue;
    // Marks where this stage's records begin in the shared list, so numbering restarts with each
    // stage. Example: 30 records already there and 4 new ones give positions 0 to 3 and the texts
    // "inc. 1" to "inc. 4".
    const size_t first = records.size();
    stage->CollectScoreSheets(records, filter);
    for (size_t k = first; k < records.size(); ++k) {
      records[k].SetPosition(m_topKind, s, static_cast<int32_t>(k - first));
      records[k].SetPhaseText(StringFormat("%s, %s, inc. %d", m_play->GetPlayName().c_str(),
                                           m_play->GetStageName(s).c_str(),
                                           static_cast<int>(k - first + 1)));
    }
  }
}

// The play is asked first, so an entrant who reached the final stage is reported there; one it
// does not know is looked up in the earlier phases.
int CTopXTournament::LocateEntrant(const CMember* member, CEntrantPosition* position) {
  if (m_play && m_play->IsStarted() && position != nullptr) {
    int state = 0;
    int flag = 0;
    CTMatch* match = nullptr;
    CPropertyList rows;
    if (m_play->GetPlayerInfo(member, &state, &flag, &rows, &match) > 0) {
      position->phase = 3;
      position->mark = flag;
      position->state = state;
      position->match = match;
      position->info = rows;
      return 1;
    }
  }
  return CMixedTournament::LocateEntrant(member, position);
}

// ---- Placings ----

int CTopXTournament::GetFinalPosition(const CMember* member, int* position, int* phase) {
  // The place is the row in the last stage's standings, counted from 1, and it exists only once
  // the competition is concluded. A member not listed there leaves the position at -1.
  if (!IsConcluded()) return -1;
  if (phase != nullptr) *phase = 3;
  if (position != nullptr) *position = -1;
  const int last = m_play->GetStageCount() - 1;
  std::vector<CStandingsRowOut> rows;
  if (last < 0 || m_play->CollectStandings(last, rows) < 1) return -1;
  const auto* player = dynamic_cast<const CPlayer*>(member);
  for (size_t i = 0; i < rows.size(); ++i) {
    const CMember* at = rows[i].member;
    if (at == nullptr) continue;
    // A player also matches the row of the pair or team that contains him, so each of its members
    // gets its place.
    if (at == member || (player != nullptr && at->Contains(player))) {
      if (position != nullptr) *position = static_cast<int>(i) + 1;
      return 1;
    }
  }
  return -1;
}

// Merges the standings of the last active stage into the list, with row index + 1 as the place.
// The result is the size of the whole list, entries that were already in it included.
int CTopXTournament::GetFinalPlacings(CPlacementList& placings) {
  if (!IsConcluded()) return -1;
  const int stage = m_play->GetLastActiveStage(false);
  if (stage < 0 || m_play->GetStageMatches(stage) == nullptr) return -1;
  std::vector<CStandingsRowOut> rows;
  if (m_play->CollectStandings(stage, rows) < 1) return -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    MergeMinPlacement(placings, static_cast<int32_t>(i) + 1, rows[i].member);
  }
  return static_cast<int>(placings.size());
}

// ---- Results export and standings ----

int CTopXTournament::ExportResults(std::string& text, CExportMatch* record) {
  // Appends the base's results, then each stage's. The start flag and the skip option of the
  // record are changed for the stages and put back at the end, and on failure the text is cut back
  // to its old length.
  if (record == nullptr) return -1;
  const size_t before = text.size();
  const int mixed = CMixedTournament::ExportResults(text, record);
  if (mixed < 0) {
    text.resize(before);
    return -1;
  }
  if (!m_play) return mixed;
  const int stages = m_play->GetStageCount();
  record->phaseValues[kExportGroupCount] = stages;
  const int32_t startFlag = record->phaseValues[kExportStartFlag];
  const bool skip = record->skipPlaceholderMatches;
  if (m_topKind == kTopKindAB) record->phaseValues[kExportStartFlag] = 1;
  // A side held by a placeholder never met anyone: a Top AB's byes and the sides still waiting
  // for a player are decided by the play, not played.
  record->skipPlaceholderMatches = true;
  int total = mixed;
  // The record counts stages from 1 and the play from 0, hence the s - 1 in the calls.
  for (int s = 1; s <= stages; ++s) {
    const CGroupedMatches* stage = m_play->GetStageMatches(s - 1);
    if (stage == nullptr) continue;
    record->phaseValues[kExportCurrentGroup] = s;
    record->roundCode = m_play->GetStageResultCode(s - 1);
    const int written =
        AppendStreamText(text, [&](std::FILE* file) { return stage->VisitResults(file, *record); });
    if (written < 0) {
      total = -1;
      break;
    }
    total += written;
  }
  // The loop leaves with break rather than return, so these values are restored after a failure
  // too.
  record->phaseValues[kExportStartFlag] = startFlag;
  record->skipPlaceholderMatches = skip;
  if (total < 0) text.resize(before);
  return total;
}

// In phase 3 the group number is a stage. An invalid phase or stage returns -1 with rows
// untouched; otherwise rows is replaced and the play's own result is passed on.
int CTopXTournament::GetGroupStandings(int phase, int group,
                                       std::vector<CGroupStandingsRow>& rows) {
  if (phase == 1) return CMixedTournament::GetGroupStandings(phase, group, rows);
  if (phase != 3 || !m_play || group < 0 || group >= m_play->GetStageCount()) return -1;
  std::vector<CStandingsRowOut> stageRows;
  const int result = m_play->CollectStandings(group, stageRows);
  rows.clear();
  for (const CStandingsRowOut& in : stageRows) {
    // A stage row carries no ratio pairs nor tie-break keys: only their values and counts.
    CGroupStandingsRow row;
    row.member = in.member;
    row.position = in.position;
    row.played = in.played;
    row.wins = in.wins;
    row.forfeits = in.forfeits;
    row.points = in.points;
    row.tieFlag = static_cast<uint8_t>(in.tieFlag);
    row.exclusionFlags = in.exclusionFlags;
    row.setDifference = in.setDifference;
    row.pointDifference = in.pointDifference;
    row.matchDifference = in.matchDifference;
    row.setsRatioValue = in.setsRatioValue;
    row.pointsRatioValue = in.pointsRatioValue;
    row.matchesRatioValue = in.matchesRatioValue;
    rows.push_back(row);
  }
  return result;
}

// ---- Simulation ----

int CTopXTournament::SimulateABWithoutGroups(CSimulationMessageList* messages) {
  // An already started play is kept, so simulating again continues from the current state.
  if (m_play && m_play->IsStarted()) return 1;
  const int stepped = StepForward();
  if (stepped > 0) return 1;
  AddSimulationMessage(messages, stepped, 0,
                       "failed on CreateDrawFromIscrizioni for in _simulateABNoGir");
  return -1;
}

// Enters a result for each match of the stage that can be played now and returns how many, or -1
// as soon as one fails. The caller must have made sure that there is a play.
int CTopXTournament::SimulateStage(int s, CSimulationMessageList* messages) {
  int entered = 0;
  m_play->ApplyPlayableFlags();
  const int count = m_play->GetStageMatchCount(s);
  for (int i = 0; i < count; ++i) {
    CTMatch* match = m_play->GetStageMatch(s, i);
    // Matches still waiting for a side, and those against a bye (decided by the play), are
    // left alone.
    if (match == nullptr || match->GetStatus() != kMatchPlayable || match->HasPlaceholder() ||
        !m_play->CanSetResult(s, i)) {
      continue;
    }
    const int code = match->SimulateResult();
    if (code < 0) {
      AddSimulationMessage(messages, code, 0,
                           StringFormat("failed to simulate match: %d, code: %d", i, code));
      return -1;
    }
    ++entered;
    // Done after each match rather than once at the end, so a later match of the same loop can
    // become playable through this result.
    m_play->PropagateResult(match);
    m_play->RefreshPlayableFlags(match);
  }
  m_play->PropagateResults();
  m_play->ApplyPlayableFlags();
  return entered;
}

// Plays the competition to its end: first up to the start of the final stage, then stage by stage,
// and lastly in repeated passes over the live stages. Each failure adds a message and returns a
// value below 1.
int CTopXTournament::Simulate(CSimulationMessageList* messages) {
  if (IsABWithoutGroups()) {
    const int drawn = SimulateABWithoutGroups(messages);
    if (drawn < 1) return drawn;
  } else if (!m_play || !m_play->IsStarted()) {
    const int mixed = CMixedTournament::Simulate(messages);
    if (mixed <= 0) {
      AddSimulationMessage(messages, mixed, 0,
                           "failed in CMixedTournament::Simulate <--- CTopXTournament::Simulate");
      return -1;
    }
    // StepForward starts the Top AB's play by itself, so only the other kinds are started here.
    if (m_topKind != kTopKindAB) {
      const int entered = StepAfterEliminatoria();
      if (entered <= 0) {
        AddSimulationMessage(messages, entered, 0,
                             "failed in StepAfterEliminatoria <--- CTopXTournament::Simulate");
        return -1;
      }
    }
    if (TopXAnticipateSameSocietaMatches() < 0) {
      AddSimulationMessage(
          messages, -1, 0,
          "failed in TopXAnticipateSameSocietaMatches <--- CTopXTournament::Simulate");
      return -1;
    }
  }
  if (!m_play) {
    AddSimulationMessage(messages, -15, 0, "no interface");
    return -1;
  }
  const int n = m_play->GetStageCount();
  for (int s = 0; s < n; ++s) {
    // A stage that is not live yet is opened by one step forward, which the play may refuse until
    // the stages before it are done.
    if (!m_play->IsStageActive(s)) {
      if (!m_play->CanStep(1)) {
        AddSimulationMessage(messages, -17, 0,
                             StringFormat("cannot step to stage %d/%d not active", s + 1, n));
        return -1;
      }
      if (m_play->Step(1) < 1) {
        AddSimulationMessage(messages, -18, 0,
                             StringFormat("stepin to stage %d/%d failed", s + 1, n));
        return -1;
      }
      m_play->ApplyPlayableFlags();
    }
    if (!m_play->CanSetResult(s, kAnyStageMatch)) {
      AddSimulationMessage(messages, -16, 0,
                           StringFormat("cannot set results on state: %d/%d", s + 1, n));
      return -1;
    }
    m_play->AdvanceWaitingPlayers(s);
    const int simulated = SimulateStage(s, messages);
    if (simulated < 0) return -1;
  }
  // A draw whose later rounds wait for results of its other draws is played in further passes.
  for (int pass = 0; pass < 64 && !m_play->IsFinished(); ++pass) {
    int entered = 0;
    for (int s = 0; s < n; ++s) {
      if (!m_play->IsStageActive(s)) continue;
      const int simulated = SimulateStage(s, messages);
      if (simulated < 0) return -1;
      entered += simulated;
    }
    // A pass that enters nothing changed nothing, so another one would find the same matches; the
    // limit of 64 ends the loop in any case.
    if (entered == 0) break;
  }
  return 1;
}

// ---- Record ----

int CTopXTournament::Write(CMyFile& stream) const {
  // The order is the base's part, the tag, the started word and then the play's part; Read depends
  // on exactly this order.
  const int mixed = CMixedTournament::Write(stream);
  if (mixed != 1) return mixed;
  if (stream.WriteTag(kTopXTag) != 1) return 0;
  if (stream.WriteInt32(m_play ? m_play->GetStarted() : 0) != 1) return 0;
  // Without a play the record counts as failed, because Read always expects the play's part.
  if (!m_play) return 0;
  return m_play->Write(stream);
}

// Reads what Write stored. The earlier play stays in m_play until the new one has been read
// completely, and each failure after the new play is begun puts the match counter back.
int CTopXTournament::Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) {
  const int mixed = CMixedTournament::Read(stream, pool, fileVersion);
  if (mixed != 1) return mixed;
  if (stream.CheckTag(kTopXTag) != 1) return 0;
  int32_t started = 0;
  if (stream.ReadInt32(started) != 1 || started < 0 || started > 1) return 0;
  // Set before the play is made, because the rebuilt sheet of a Top AB with groups carries the
  // stop round of an ordinary kind.
  if (m_topKind == kTopKindAB) {
    if (CTreeTable* sheet = PeekSheet(0)) {
      sheet->SetStopRound(static_cast<int32_t>(sheet->GetRounds().size()));
    }
  }
  // The play is made anew and put in place only once its part is read.
  const int32_t counter = GetNextMatchNumber();
  // CreatePlay sets the counter anew, which is why its value was saved just before.
  std::unique_ptr<CTopXInterface> play = CreatePlay();
  if (!play) {
    SetNextMatchNumber(counter);
    return 0;
  }
  play->SetStarted(started);
  // A play that had not started is filled with placeholders first, so that its part of the record
  // is read into a stage with participants.
  if (started == 0 && play->FillProvisional(GetEntrants(), GetPreQualifiedCount()) < 0) {
    SetNextMatchNumber(counter);
    return 0;
  }
  const int read = play->Read(stream, pool, fileVersion);
  if (read != 1) {
    SetNextMatchNumber(counter);
    return read == 0 ? 0 : read;
  }
  // The stored counter stays unless the stage's own numbers go beyond it.
  SetNextMatchNumber(std::max(counter, GetNextMatchNumber()));
  m_play = std::move(play);
  m_play->ApplyPlayableFlags();
  return 1;
}

// ---- Factory ----

CTournamentFactory::CFormatEntry MakeTopXFormatEntry() {
  CTournamentFactory::CFormatEntry entry;
  entry.create = [] { return std::make_unique<CTopXTournament>(); };
  entry.minimum = &CTopXTournament::GetTopXMinEntrants;
  entry.maximum = &CTopXTournament::GetTopXMaxEntrants;
  entry.flexibleGroupLimit = &GetMixedFlexGroupLimit;
  entry.name = [] { return std::string("top_x"); };
  // Applies the same exception as CheckEntrantCount, so a size the factory lets through below the
  // minimum is not refused later by the competition.
  entry.belowMinimum = [](int entrants, const CTournamentFactory::CFormatParams& p) {
    return CTopXTournament::IsTopXSizeException(p.topKind, entrants, p.groupSize,
                                                p.preQualifiedCount);
  };
  return entry;
}

}  // namespace qorn
