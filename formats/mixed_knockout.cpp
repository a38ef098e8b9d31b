// The phases of the format "gironi+eliminatoria" and its knock-out build: the sheets made for the
// groups, the qualifiers and direct entrants placed into the main sheet by half and group, the
// players who did not qualify into the consolation sheet (by tree slots or by the split
// annealer), the halves checked against the groups, and the draws of the sheets.
#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "formats/mixed_tournament.h"
#include "formats/split_annealer.h"
#include "foundation/log_sink.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/member.h"
#include "model/member_info.h"

namespace qorn {
namespace {

// The highest place in a group among all qualifier entries.
int HighestRank(const std::vector<CQualifierRow>& qualifiers) {
  int highest = 0;
  for (const CQualifierRow& row : qualifiers) highest = std::max(highest, row.rank);
  return highest;
}

// How many non-qualified players a group gives the consolation, as the placements read it.
int ConsolationSpread(const std::vector<CQualifierRow>& qualifiers, int perGroup) {
  // With two qualifiers per group, a highest rank of 4 gives 3 and a highest rank of 5 gives 4,
  // the value from which the callers switch to the balanced layout. An empty list with two
  // qualifiers gives -1 here and falls back to 2.
  const int m = HighestRank(qualifiers) - perGroup + 1;
  return m < 0 ? perGroup : m;
}

}  // namespace

// Sets how many players go into the primary list of PlaceConsolationByTree: 10 players give 4
// heads, 30 give 16, and more than 96 stay at 64. Zero has its own result because the caller skips
// the filling when there are no heads.
int ConsolationHeads(int players) {
  if (players == 0) return 0;
  if (players <= 2) return 1;
  if (players <= 4) return 2;
  if (players <= 12) return 4;
  if (players <= 24) return 8;
  if (players <= 48) return 16;
  if (players <= 96) return 32;
  return 64;
}

// ---- Sheets ----

int CMixedTournament::CreateSheetTrees(CTreeTable* main, CTreeTable* consolation, int groups,
                                       int direct, bool sameSize) {
  if (main == nullptr) return 0;
  // For 8 groups, 2 qualifiers and 3 direct entrants the main sheet holds 19 players. The product
  // is computed in 64 bits so that the limits are tested before the value is narrowed.
  const int64_t size = static_cast<int64_t>(groups) * m_qualifiersPerGroup + direct;
  if (size < kMinDrawSize || size > kMaxDrawSize) return 0;
  const int m = static_cast<int>(size);
  if (main->Create(m, GetThirdPlaceMatch() != 0, groups + direct, false, LiveOption()) < 1) {
    return 0;
  }
  if (consolation == nullptr) return 1;
  int consolationSize = m;
  if (sameSize) {
    if (GetCompetition() != nullptr) GetCompetition()->SetOption(kGaraSameSizeConsolation, true);
  } else {
    consolationSize = GetEntrantCount() - m;
    if (consolationSize < 4) return 0;
  }
  return consolation->Create(consolationSize, false, 0, false, LiveOption()) < 1 ? 0 : 1;
}

int CMixedTournament::CreateKnockoutSheets(int groups, int direct, bool sameSize) {
  return CreateSheetTrees(GetSheet(0), GetSheetCount() > 1 ? GetSheet(1) : nullptr, groups, direct,
                          sameSize);
}

bool CMixedTournament::CanResetKnockout() {
  if (m_phaseIndex == 0) return false;
  for (int i = 0; i < GetSheetCount(); ++i) {
    std::vector<CTMatch*> matches;
    GetSheet(i)->CollectMatches(matches);
    for (const CTMatch* match : matches) {
      if (match->GetStatus() >= kMatchInProgress) return false;
    }
  }
  return true;
}

// Undoes the knock-out and goes back to the group phase, keeping the groups. The sheets are
// cleared and not destroyed, so their trees can take a new placement.
int CMixedTournament::ResetKnockout() {
  if (!CanResetKnockout()) return 0;
  for (int i = 0; i < GetSheetCount(); ++i) GetSheet(i)->Clear();
  m_phaseIndex = 0;
  m_knockoutState = -1;
  m_balanceWarning[0] = m_balanceWarning[1] = false;
  // The groups are as they were: their state is taken from them (all complete, as a rule).
  UpdateGroupsState();
  return 1;
}

int CMixedTournament::ReopenPreviousPhase() { return ResetKnockout(); }

int CMixedTournament::CanReopenPreviousPhase() { return CanResetKnockout() ? 1 : 0; }

bool CMixedTournament::HasBalanceWarning(int sheet) const {
  return sheet >= 0 && sheet < kMaxDrawSheets && m_balanceWarning[sheet];
}

// ---- Placement of the qualifiers ----

int CMixedTournament::FillSheetFromTree(const CTeTree& tree, CTreeTable& sheet) {
  // Records and sheet slots advance together: a pass either fills one slot or skips one, so the
  // order of the seed records decides who lands where.
  for (int i = 0; i < tree.GetPlaced(); ++i) {
    const CTeTree::CSeedRecord* record = tree.GetSeedRecord(i);
    const auto* slot =
        record != nullptr ? dynamic_cast<const CTePlayerSlot*>(record->slot) : nullptr;
    if (slot == nullptr || slot->bye || slot->member == nullptr) {
      // A bye keeps its seed: the leaf stays empty and the next entrant takes the next slot.
      if (sheet.SkipSlot() != 1) return 0;
      continue;
    }
    CDrawEntrantInfo& info = sheet.EntrantInfo(slot->member);
    info.half = record->upper ? kTreeSideUpper : kTreeSideLower;
    info.seeded = record->primary ? 1 : 0;
    const int added = sheet.AddEntrantToSlot(slot->member);
    if (added != 1) return added;
  }
  return 1;
}

// Splits the entrants into two lists for the placement tree: direct entrants and group winners are
// primary, lower-ranked qualifiers are the others. The tree assigns the slots and
// FillSheetFromTree copies them to the cleared sheet. A negative code from the tree is returned
// before anything is filled.
int CMixedTournament::PlaceMainSheet(const std::vector<CQualifierRow>& qualifiers, int direct) {
  CTreeTable* main = GetSheet(0);
  if (main == nullptr) return 0;
  main->Clear();
  CTeTree tree;
  tree.SetRandom(&m_random);
  if (!tree.Init(main->GetRoundCount())) return 0;
  std::vector<CTeTree::SlotPtr> primary;
  std::vector<CTeTree::SlotPtr> others;
  const int q = m_qualifiersPerGroup;
  for (int i = 0; i < std::min(direct, GetEntrantCount()); ++i) {
    auto slot = std::make_unique<CTePlayerSlot>();
    slot->member = GetEntrantMember(i);
    slot->key = -1;
    slot->rank = 0;
    primary.push_back(std::move(slot));
  }
  for (const CQualifierRow& row : qualifiers) {
    // Relies on the list being ordered by position: the first row beyond the qualifiers ends the
    // walk. Rows with position 0 stand for byes and pass this test.
    if (row.position > q) break;
    // An excluded player placed below the qualifiers goes nowhere.
    if (row.rank > q) continue;
    auto slot = std::make_unique<CTePlayerSlot>();
    slot->member = row.member;
    slot->bye = row.position == 0;
    slot->rank = row.rank;
    if (row.rank == 1) {
      slot->key = row.group + 1;
      primary.push_back(std::move(slot));
    } else {
      // The key ties a player to his group as group index + 1, and -1 leaves him without one. With
      // three qualifiers per group, the second of group index 4 gets 5 but the third gets -1; from
      // four qualifiers on, the lower ranks keep the key too.
      slot->key = (row.rank == 2 || q >= 4) ? row.group + 1 : -1;
      others.push_back(std::move(slot));
    }
  }
  const int placed = q < 4 ? tree.PlaceCrossed(std::move(primary), std::move(others))
                           : tree.PlaceBalanced(std::move(primary), std::move(others));
  if (placed < 0) return placed;
  LogMessage(kLogDetail, "primary relocations: %d, cutoff: %d", tree.GetRelocations(),
             tree.GetCutoff());
  return FillSheetFromTree(tree, *main);
}

// Ranks the players who did not qualify, takes the first of them as heads and lets the placement
// tree assign slots to both lists. Rows with position 0 fail the position test, so byes of the
// main sheet do not enter here.
int CMixedTournament::PlaceConsolationByTree(const std::vector<CQualifierRow>& qualifiers) {
  CTreeTable* consolation = GetSheet(1);
  if (consolation == nullptr) return 0;
  consolation->Clear();
  const int q = m_qualifiersPerGroup;
  std::vector<const CQualifierRow*> taken;
  for (const CQualifierRow& row : qualifiers) {
    if (row.position > q && row.member != nullptr) taken.push_back(&row);
  }
  const int seed = GetCompetition() != nullptr ? GetCompetition()->GetId() : 0;
  std::stable_sort(taken.begin(), taken.end(),
                   [seed](const CQualifierRow* a, const CQualifierRow* b) {
                     return CompareByRanking(a->member, b->member, seed) > 0;
                   });
  CTeTree tree;
  tree.SetRandom(&m_random);
  if (!tree.Init(consolation->GetRoundCount())) return 0;
  tree.SetKeysChecked(false);
  const int heads = ConsolationHeads(static_cast<int>(taken.size()));
  std::vector<CTeTree::SlotPtr> primary;
  std::vector<CTeTree::SlotPtr> others;
  for (size_t i = 0; i < taken.size(); ++i) {
    auto slot = std::make_unique<CTePlayerSlot>();
    slot->member = taken[i]->member;
    slot->key = taken[i]->group + 2;
    slot->rank = 0;
    (static_cast<int>(i) < heads ? primary : others).push_back(std::move(slot));
  }
  const int placed = ConsolationSpread(qualifiers, q) < 4
                         ? tree.PlaceCrossed(std::move(primary), std::move(others))
                         : tree.PlaceBalanced(std::move(primary), std::move(others));
  if (placed < 0) return placed;
  // No heads means that nobody was taken; the sheet then stays cleared and the result is still 1.
  if (heads > 0) {
    consolation->SetSeedCount(heads);
    LogMessage(kLogDetail, "secondary relocations: %d, cutoff: %d", tree.GetRelocations(),
               tree.GetCutoff());
    const int filled = FillSheetFromTree(tree, *consolation);
    if (filled != 1) return filled;
  }
  return 1;
}

// Lets the annealer decide the half of the sheet for each non-qualified player, from his group and
// separation keys; the place inside the half is left to AddEntrant and the later draw. No player
// is seeded in this variant.
int CMixedTournament::PlaceConsolationBySplit(const std::vector<CQualifierRow>& qualifiers) {
  CSplitAnnealer annealer;
  annealer.SetSeed(m_random());
  annealer.SetProgressCallback(GetProgressCallback(), GetProgressContext());
  annealer.SetFastMode(GetQuickDraw() > 0);
  const int32_t weights[3] = {1, 9, 90};
  annealer.SetWeights(weights, 3);
  const int q = m_qualifiersPerGroup;
  for (const CQualifierRow& row : qualifiers) {
    if (row.position <= q || row.member == nullptr) continue;
    auto slot = std::make_unique<CSaPlayerSlot>();
    slot->member = row.member;
    SeparationKeys k{};
    row.member->GetSeparationFields(k);
    slot->keys = {k[1], k[3], k[2]};
    annealer.AddSlot(row.group, std::move(slot));
  }
  // The pairs are built from the slots added so far, so this has to follow the loop and come
  // before Run.
  annealer.BuildPairs(ConsolationSpread(qualifiers, q) >= 4);
  if (DrawProgressCallback callback = GetProgressCallback()) {
    callback(GetProgressContext(), 2, kProgressStageRange);
  }
  annealer.Run();
  std::vector<CSplitAnnealer::CSlot*> result;
  annealer.TakeResult(result);
  LogMessage(kLogDetail, "SplitAnnealer score: %d", annealer.GetBestScore());
  CTreeTable* consolation = GetSheet(1);
  if (consolation == nullptr) return 0;
  consolation->Clear();
  consolation->SetSeedCount(0);
  for (CSplitAnnealer::CSlot* slot : result) {
    // A slot that is not a player, or one left without a half, ends the placement with a partly
    // filled sheet; StepForward clears the sheets after such a failure.
    auto* player = dynamic_cast<CSaPlayerSlot*>(slot);
    if (player == nullptr || player->member == nullptr ||
        (player->side != CSplitAnnealer::kSideUpper &&
         player->side != CSplitAnnealer::kSideLower)) {
      return 0;
    }
    consolation->EntrantInfo(player->member).seeded = 0;
    const int half = player->side == CSplitAnnealer::kSideUpper ? kTreeSideUpper : kTreeSideLower;
    if (consolation->AddEntrant(player->member, half) != 1) return 0;
  }
  return 1;
}

void CMixedTournament::SetPreviousGroups(const std::vector<CQualifierRow>& qualifiers) {
  // The group of the previous phase is a per-draw value of the sheet (members are shared by every
  // competition): it is set for every entrant of every sheet before the sheets are drawn.
  std::unordered_map<const CMember*, int32_t> groupOf;
  for (const CQualifierRow& row : qualifiers) {
    if (row.member != nullptr) groupOf[row.member] = row.group;
  }
  for (int i = 0; i < GetSheetCount(); ++i) {
    CTreeTable* sheet = GetSheet(i);
    for (const CGTree* slot : sheet->GetSlots()) {
      CMember* member = slot != nullptr ? slot->GetEntrant() : nullptr;
      if (member == nullptr) continue;
      const auto it = groupOf.find(member);
      // Direct entrants have no qualifier row and get -1, which also replaces a value left by an
      // earlier draw.
      sheet->EntrantInfo(member).previousGroup = it != groupOf.end() ? it->second : -1;
    }
  }
}

// Verifies that the sheets hold the expected players and looks for groups whose players are
// unevenly spread over the halves. Returns the number of entrants found in the sheets, or -2 on a
// mismatch; an imbalance sets a warning flag and is logged without stopping the draw.
int CMixedTournament::CheckSheetBalance() {
  std::unordered_map<const CMember*, const CQualifierRow*> rowOf;
  for (const CQualifierRow& row : m_qualifiers) {
    if (row.member != nullptr) rowOf[row.member] = &row;
  }
  int leaves = 0;
  for (int i = 0; i < GetSheetCount() && i < kMaxDrawSheets; ++i) {
    LogMessage(kLogInfo, "debugMultiDisposition");
    CTreeTable* sheet = GetSheet(i);
    // Ranks are tested against [low, high): with 2 qualifiers from groups of 4, the main sheet
    // accepts ranks 1 and 2 and the consolation 3 and 4.
    const int low = i == 0 ? 1 : m_qualifiersPerGroup + 1;
    const int high = i == 0 ? m_qualifiersPerGroup + 1 : m_groupSize + 1;
    m_balanceWarning[i] = false;
    int leafCount = 0;
    int matched = 0;
    std::map<int32_t, std::vector<std::pair<const CMember*, int>>> byGroup;
    const std::vector<CGTree*>& slots = sheet->GetSlots();
    for (size_t k = 0; k < slots.size(); ++k) {
      const CMember* member = slots[k] != nullptr ? slots[k]->GetEntrant() : nullptr;
      if (member == nullptr) continue;
      ++leafCount;
      const auto it = rowOf.find(member);
      if (it == rowOf.end() || it->second->rank < low || it->second->rank >= high) continue;
      byGroup[it->second->group].emplace_back(
          member, CTreeTable::IsUpperHalfSlot(static_cast<int>(k)) ? 1 : -1);
      ++matched;
    }
    // Direct entrants have no row to match, so they are added for the main sheet. A player of the
    // wrong rank is not matched and makes leafCount larger than expected.
    const int expected = i == 0 ? matched + KnockoutDirectEntrants() : matched;
    if (expected != leafCount) return -2;
    for (const auto& [group, list] : byGroup) {
      int sum = 0;
      for (const auto& entry : list) sum += entry.second;
      // An upper slot counts +1 and a lower one -1: two against one gives 1 and passes, three
      // against one gives 2 and raises the warning.
      if (sum >= -1 && sum <= 1) continue;
      LogMessage(kLogInfo, "[%d] balance warning on round: %d, size=%d, bal=%d", i, group,
                 static_cast<int>(list.size()), sum);
      for (size_t j = 0; j < list.size(); ++j) {
        LogMessage(kLogInfo, ">>> %d/%d [%c] : %s", static_cast<int>(j + 1),
                   static_cast<int>(list.size()), list[j].second > 0 ? 'U' : 'L',
                   list[j].first->GetDisplayName(false).c_str());
      }
      m_balanceWarning[i] = true;
    }
    leaves += leafCount;
  }
  return leaves;
}

// Draws the sheets one after another on top of the placement already made, so halves, seeded flags
// and previous groups have to be set before. The first failure returns 0 and leaves the remaining
// sheets undrawn.
int CMixedTournament::DrawSheets() {
  const DrawProgressCallback callback = GetProgressCallback();
  void* const context = GetProgressContext();
  for (int i = 0; i < GetSheetCount(); ++i) {
    if (i >= kMaxDrawSheets) return 0;
    CTreeTable* sheet = GetSheet(i);
    if (callback != nullptr) callback(context, i, kProgressStageRange);
    sheet->DumpSlots(kLogDump, StringFormat("IN%d", i + 1).c_str());
    sheet->InitMatches();
    sheet->SetProgressCallback(callback, context);
    LogMessage(kLogDetail, "running annealer");
    int weightSet = 0;
    if (i == 0) {
      weightSet = m_qualifiersPerGroup == 3 ? 1 : 0;
    } else {
      weightSet = sheet->UsesTreeSlotPlacement() != 0 ? 2 : 0;
    }
    if (sheet->MakeDraw(2, weightSet, GetQuickDraw() > 0, GetConstraintMask()) != 1) return 0;
    LogMessage(kLogDetail, "annealing done");
    sheet->DumpSlots(kLogDump, StringFormat("OUT%d", i + 1).c_str());
  }
  return 1;
}

// Runs the knock-out build in a fixed order: main sheet, consolation, previous groups, balance
// check, draws. The previous groups are set by walking the filled slots, so that step cannot come
// earlier. The consolation is placed only after the main sheet succeeded, and a failing step's
// code goes back to StepForward.
int CMixedTournament::FillKnockoutFromGroups(int direct) {
  if (GetSheetCount() < 1) return 0;
  ReseedRandom();
  std::vector<CQualifierRow>* list = GetGroupQualifiers(1);
  if (list == nullptr) return 0;
  const std::vector<CQualifierRow> qualifiers = *list;
  int result = PlaceMainSheet(qualifiers, direct);
  if (GetSheetCount() >= 2) {
    CTreeTable* consolation = GetSheet(1);
    if (consolation == nullptr) return 0;
    if (result >= 1) {
      result = consolation->UsesTreeSlotPlacement() != 0 ? PlaceConsolationByTree(qualifiers)
                                                         : PlaceConsolationBySplit(qualifiers);
    }
    if (result < 1)
      LogMessage(kLogInfo, "fallita creazione tabellone di consolazione (codice=%d)", result);
  }
  if (result < 1) return result;
  SetPreviousGroups(qualifiers);
  const int balance = CheckSheetBalance();
  if (balance < 0) return balance;
  return DrawSheets();
}

// ---- Phases ----

int CMixedTournament::StepForward() {
  // Advances the format by one step: it draws the groups when the group state is 0, or fills and
  // draws the knock-out when it is 3. Returns the score of the draw, -1 after a failed group draw,
  // and -2 after a failed knock-out or in a state that allows no step.
  ApplyMatchDefaults();
  if (m_phaseIndex == 0 && m_groupState == 0) {
    ClearErrorText();
    int built = -1;
    try {
      built = BuildGroups();
    } catch (const std::exception& e) {
      SetErrorText("%s", e.what());
      built = -1;
    }
    if (built != 1) {
      // Nothing of a failed draw stays.
      m_groups.clear();
      m_groupCount = 0;
      m_reducedGroups = 0;
      // BuildGroups may already have prepared the sheets for the group count just dropped, so the
      // trees are destroyed here and not merely cleared.
      for (int i = 0; i < GetSheetCount(); ++i) GetSheet(i)->DestroyTree();
      return -1;
    }
    m_groupDrawId = static_cast<uint32_t>(m_random());
    m_groupState = 1;
    return m_groupScore;
  }
  // This block just changes the phase; the next one, reached in the same call, does the work.
  if (m_phaseIndex == 0 && m_groupState == 3) {
    m_phaseIndex = 1;
    m_knockoutState = 0;
  }
  if (m_phaseIndex == 1 && m_knockoutState == 0) {
    ClearErrorText();
    int filled = 0;
    try {
      filled = FillKnockoutFromGroups(m_directEntrants);
    } catch (const std::exception& e) {
      SetErrorText("%s", e.what());
      filled = 0;
    }
    if (filled == 1) {
      m_knockoutDrawId = static_cast<uint32_t>(m_random());
      m_knockoutState = 1;
      return m_knockoutScore;
    }
    // The fill's own reason stays; without one, its code is told.
    const std::string reason = GetErrorText();
    for (int i = 0; i < GetSheetCount(); ++i) GetSheet(i)->Clear();
    m_phaseIndex = 0;
    m_knockoutState = -1;
    m_balanceWarning[0] = m_balanceWarning[1] = false;
    UpdateGroupsState();
    if (reason.empty()) {
      SetErrorText("stato non definito #1 (codice=%d)", filled);
    } else {
      // Passed through %s so that a percent sign inside the reason is not read as a format.
      SetErrorText("%s", reason.c_str());
    }
    return -2;
  }
  SetErrorText("stato non definito #1 (codice=%d)", m_phaseIndex);
  return -2;
}

// Repeats the distribution of groups already drawn and does nothing else; leaving the knock-out
// goes through ReopenPreviousPhase. Returns the new group score, or -2.
int CMixedTournament::StepBack() {
  if (m_phaseIndex == 0 && m_groupState == 0) {
    SetErrorText("impossibile tornare indietro");
    return -2;
  }
  // A new distribution rebuilds every group: only while no group match is decided.
  if (m_phaseIndex == 0 && m_groupState == 1 && UpdateGroupsState() == 0) {
    // DistributeGroups takes its seed from m_random without reseeding it; BuildGroups reseeds for
    // the first draw, so this path has to do the same.
    ReseedRandom();
    int distributed = -1;
    try {
      distributed = DistributeGroups();
    } catch (const std::exception& e) {
      SetErrorText("%s", e.what());
    }
    return distributed == 1 ? m_groupScore : -2;
  }
  SetErrorText("stato non definito #2 (codice=%d)", m_phaseIndex);
  return -2;
}

// In the group phase it plays the group matches and steps to the knock-out before the base class
// simulates the sheets; in the knock-out phase it goes straight to the sheets. A failure adds a
// message and returns 0.
int CMixedTournament::Simulate(CSimulationMessageList* messages) {
  if (m_phaseIndex == 0) {
    for (auto& group : m_groups) {
      group->SimulateMatches();
      RefreshGroup(*group);
    }
    // The return value of UpdateGroupsState is not on the scale of m_groupState: 2 is required
    // here, while StepForward needs m_groupState to be 3 to go on.
    const int state = UpdateGroupsState();
    if (state != 2) {
      AddSimulationMessage(messages, state, 0, "broken grouped matches");
      return 0;
    }
    const int stepped = StepForward();
    if (stepped < 0) {
      AddSimulationMessage(messages, stepped, 0, "cannot step to eliminatoria");
      return 0;
    }
  }
  UpdateMatchStatus();
  const int simulated = CElimBase::Simulate(messages);
  if (simulated < 0) {
    AddSimulationMessage(messages, simulated, 0, "failed to simulate eliminatoria");
    return 0;
  }
  UpdateMatchStatus();
  return 1;
}

}  // namespace qorn
