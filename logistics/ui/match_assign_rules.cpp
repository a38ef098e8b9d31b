/*
 * Turns a chosen scope of a tournament phase into a list of (key, match) pairs and spreads those
 * matches over tables and time bands. A change of scope, of group selection or of the
 * table-per-group settings goes through OnScopeChanged, which refills the pair list and the number
 * of tables needed; the counters and the assignment then read that shared state. Init comes first,
 * because it builds the combo items and the default selection that the collecting functions index.
 * Assignment schedules copies of the matches, shows them as a plan, and writes logistics back to
 * the real matches once the plan is accepted.
 */
#include "logistics/ui/match_assign_rules.h"

#include <algorithm>
#include <deque>
#include <optional>

#include "engines/grouped_matches.h"
#include "engines/ko_tree.h"
#include "engines/tree_table.h"
#include "formats/mixed_tournament.h"
#include "formats/topx_interface.h"
#include "foundation/text_helpers.h"
#include "logistics/game_scheduler.h"
#include "logistics/time_bands.h"
#include "logistics/ui/match_logistics_rules.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/tournament.h"
#include "platform/prompter.h"

namespace qorn {

// The tournament and the bands are held as plain pointers, so they must outlive this object. The
// same bands go to m_bandList, so what is edited through the list is what RunAssignment schedules
// over.
CMatchAssignRules::CMatchAssignRules(int phaseKind, CTournament* tournament, CFasciaTurno* bands,
                                     std::string defaultDate)
    : m_phaseKind(phaseKind),
      m_tournament(tournament),
      m_bands(bands),
      m_bandList(bands, std::move(defaultDate)),
      m_caseTab(LoadCaseTab()) {}

CMatchAssignRules::~CMatchAssignRules() = default;

// The current length is passed in as the starting value and the result is clamped, so
// m_values.matchLength stays within kMinLength and kMaxLength whatever the competition holds. The
// number of sets is requested by the call but not used here.
void CMatchAssignRules::SetCompetitionMatchLength(const CGara& gara) {
  int sets = 0;
  int minutes = m_values.matchLength;
  gara.GetScheduleDefaults(&sets, &minutes);
  m_values.matchLength = std::clamp(minutes, kMinLength, kMaxLength);
}

// Gives -2 when there is no tournament, so callers can compare formulas without testing the
// pointer first.
int CMatchAssignRules::GetFormula() const {
  return m_tournament != nullptr ? m_tournament->GetFormatCode() : -2;
}

// ---------------------------------------------------------------------------------------------
// Groups, stages and the draw sheet

CGroupedMatches* CMatchAssignRules::GetGroup(int index) const {
  // Null is a normal answer here: no tournament, a knock-out phase, or a Top X index out of range.
  // For phase 1 the index is passed on without a check of its own, so callers loop up to
  // GetGroupCount or use a combo selection.
  if (m_tournament == nullptr) return nullptr;
  if (m_phaseKind == 1) return m_tournament->GetGroup(index);
  if (m_phaseKind == 3) {
    CTopXInterface* play = m_tournament->GetTopXPlay();
    if (play == nullptr || index < 0 || index >= play->GetStageCount()) return nullptr;
    return play->GetStageMatches(index);
  }
  return nullptr;
}

int CMatchAssignRules::GetGroupCount() const {
  if (m_tournament == nullptr) return 0;
  // A negative count from the tournament becomes 0, so loops and the combo fill see an empty
  // phase.
  if (m_phaseKind == 1) return std::max(0, m_tournament->GetGroupCount());
  if (m_phaseKind == 3) {
    CTopXInterface* play = m_tournament->GetTopXPlay();
    return play != nullptr ? play->GetStageCount() : 0;
  }
  return 0;
}

std::string CMatchAssignRules::GetGroupName(int index) const {
  // Indexes count from 0 and the shown numbers from 1: index 0 reads "Girone #1".
  if (m_phaseKind == 1) return StringFormat("Girone #%d", index + 1);
  if (m_phaseKind == 3 && m_tournament != nullptr) {
    if (CTopXInterface* play = m_tournament->GetTopXPlay()) return play->GetStageName(index);
  }
  return "?";
}

CTreeTable* CMatchAssignRules::CurrentSheet() const {
  return m_tournament != nullptr ? m_tournament->GetSheet(-1) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Opening

void CMatchAssignRules::FillScopeCombos() {
  // The position of an item is its meaning: OnScopeChanged takes 0 as the whole phase, 1 as one
  // group or level and 2 as hand-picked matches. Reordering the texts would change what a choice
  // does.
  m_scopeItems.clear();
  switch (m_phaseKind) {
    case 1:
      m_scopeItems = {"Imposta per tutti i gironi", "Imposta per singolo girone"};
      break;
    case 2:
      m_scopeItems = {"Imposta per l'eliminatoria", "Imposta per livello eliminatoria"};
      break;
    case 3:
      m_scopeItems = {"Imposta per tutta la parte Top X", "Imposta per il singolo girone Top X"};
      break;
    default:
      Say(kBadKindText);
      break;
  }
  // Added after the two phase items, which gives it index 2 for the three known phase kinds.
  m_scopeItems.push_back(kSingleMatchScope);

  m_groupItems.clear();
  m_groupSelection = -1;
  const int formula = GetFormula();
  if (formula == kFormulaSingleGroup) {
    m_groupItems.push_back(kSingleGroupItem);
    m_groupSelection = 0;
  } else if ((formula == kFormulaCombined || formula == kFormulaKnockOut ||
              formula == kFormulaTopX) &&
             m_tournament != nullptr && m_tournament->IsPhaseEditable(m_phaseKind)) {
    if (m_phaseKind == 1 || m_phaseKind == 3) {
      const int n = GetGroupCount();
      for (int i = 0; i < n; ++i) m_groupItems.push_back(GetGroupName(i));
      if (n > 0) m_groupSelection = 0;
    } else if (m_phaseKind == 2) {
      if (CTreeTable* sheet = CurrentSheet()) {
        const int rounds = static_cast<int>(sheet->GetRounds().size());
        // Items start at the stop round, so item i stands for round i + stop round. With 4 rounds
        // and stop round 1 the items are rounds 1, 2 and 3; CollectOneGroupOrLevel adds the stop
        // round again to get back.
        for (int r = sheet->GetStopRound(); r < rounds; ++r)
          m_groupItems.push_back(GetEliminationRoundName(r, 0));
        // Preselects the highest round number, the one CollectWholePhase also lists first.
        if (!m_groupItems.empty()) m_groupSelection = static_cast<int>(m_groupItems.size()) - 1;
      }
    }
  }
}

// The order matters: the combos set the group selection, and the distribute default must be in
// place before OnScopeChanged, because collecting reads it to choose keys and the number of
// tables. m_scope is set directly so that the list is built once, at the end.
void CMatchAssignRules::Init() {
  FillScopeCombos();
  m_scope = 0;
  const int formula = GetFormula();
  if (formula == kFormulaSingleGroup || (formula == kFormulaTopX && m_phaseKind == 3))
    m_values.distribute = true;
  if (!IsTablesOnlyEnabled()) m_values.tablesOnly = false;
  OnScopeChanged();
}

// ---------------------------------------------------------------------------------------------
// The list of the scope

void CMatchAssignRules::SetScope(int scope) {
  // An index out of range is ignored and leaves both the scope and the list as they were.
  if (scope < 0 || scope >= static_cast<int>(m_scopeItems.size())) return;
  m_scope = scope;
  OnScopeChanged();
}

void CMatchAssignRules::SetGroupSelection(int index) {
  // -1 is accepted and means that no group is selected.
  if (index < -1 || index >= static_cast<int>(m_groupItems.size())) return;
  m_groupSelection = index;
  OnScopeChanged();
}

void CMatchAssignRules::OnScopeChanged() {
  if (m_scope == 2) {
    ClearSingleMatchScope();
  } else if (m_scope == 0) {
    CollectWholePhase();
  } else {
    CollectOneGroupOrLevel();
  }
}

// Hand-picking starts from an empty list that SelectMatches fills later. One table needed is the
// neutral value: RunAssignment then neither reports "nothing to assign" nor compares the number of
// tables.
void CMatchAssignRules::ClearSingleMatchScope() {
  m_list.clear();
  m_matchText.clear();
  m_tablesNeeded = 1;
}

// Dropping null matches here is what lets Counters and RunAssignment dereference the list entries
// without a test.
void CMatchAssignRules::AddPair(int key, CTMatch* match) {
  if (match != nullptr) m_list.emplace_back(key, match);
}

// Shared by the counters, the group filter and RunAssignment, so the number shown as settable
// matches what is scheduled. Each test belongs to one option and any one of them excludes the
// match. A match with display state 1, no logistics flags and pairing state 0 passes under every
// combination of options; state 0 passes only with includeWaiting on.
bool CMatchAssignRules::IsMatchSettable(const CTMatch* match) const {
  if (match == nullptr) return false;
  if (m_values.omitPlayed && match->GetDisplayState() > 1) return false;
  if (m_values.keepAssigned && match->GetLogisticsFlags() != 0) return false;
  if (!m_values.includeWaiting && match->GetDisplayState() == 0) return false;
  if (m_values.optimise && match->GetPairingState() > 0) return false;
  return true;
}

// Byes matter only while optimise is on, and then only for a node with both children: one bye
// child is enough to leave it out. A node lacking a child is kept.
bool CMatchAssignRules::IsNodeSchedulable(const CGTree* node) const {
  if (node == nullptr) return false;
  if (!m_values.optimise) return true;
  const CGTree* left = node->GetLeft();
  const CGTree* right = node->GetRight();
  if (left != nullptr && right != nullptr && (left->IsBye() || right->IsBye())) return false;
  return true;
}

// One settable match is enough for the whole group to be listed. Its other matches enter the list
// too and are filtered out later, in RunAssignment.
bool CMatchAssignRules::HasSettable(const CGroupedMatches* group) const {
  if (group == nullptr) return false;
  for (const CTMatch& m : group->GetMatchVector()) {
    if (IsMatchSettable(&m)) return true;
  }
  return false;
}

// Fewer than 4 matches always take one table. Otherwise the case table, indexed by the number of
// players, decides for groups with standings of 2 to 19 players. Its entry counts only between 1
// and n / 2, since n players can fill no more than n / 2 tables at once: for 7 players an entry of
// 3 is used, while 4 is refused and the fallback gives 7 / 2 = 3.
int CMatchAssignRules::TablesForGroup(const CGroupedMatches* group) const {
  if (group == nullptr || group->GetMatchCount() < 4) return 1;
  const int n = group->GetPlayerCount();
  if (group->HasStandings() && n >= 2 && n <= 19) {
    const int byte = m_caseTab[static_cast<size_t>(n)];
    if (byte >= 1 && byte <= n / 2) return byte;
  }
  // A unit with many matches and hardly any players still takes one table.
  return std::max(1, n / 2);
}

// Deals the matches in turn over k consecutive keys and moves base past them, so the next group
// gets keys of its own. With base 3 and k 2 the matches get 3, 4, 3, 4 and base becomes 5. Without
// distribute k is 1 and the whole group shares one key.
int CMatchAssignRules::AddGroupMatches(CGroupedMatches* group, int* base) {
  if (group == nullptr || base == nullptr) return 0;
  const int k = m_values.distribute ? TablesForGroup(group) : 1;
  for (int i = 0; i < group->GetMatchCount(); ++i) AddPair(*base + i % k, group->GetMatch(i));
  *base += k;
  return k;
}

void CMatchAssignRules::CollectWholePhase() {
  m_list.clear();
  // One is the default need; 0 is set below when a single group has nothing settable, and
  // RunAssignment turns it into kNothingToAssign.
  m_tablesNeeded = 1;
  if (m_tournament == nullptr) return;
  const int formula = GetFormula();
  if (formula == kFormulaSingleGroup) {
    CGroupedMatches* group = m_tournament->GetGroup(0);
    if (HasSettable(group)) {
      int base = 0;
      AddGroupMatches(group, &base);
      if (m_values.distribute) m_tablesNeeded = TablesForGroup(group);
    } else {
      m_tablesNeeded = 0;
    }
    return;
  }
  if (formula != kFormulaCombined && formula != kFormulaKnockOut && formula != kFormulaTopX) return;
  if (m_phaseKind == 2) {
    CTreeTable* sheet = CurrentSheet();
    if (sheet == nullptr) return;
    const int rounds = static_cast<int>(sheet->GetRounds().size());
    const int stop = sheet->GetStopRound();
    // Goes from the highest round number down to the stop round, with keys that rise along the
    // way: with 4 rounds, round 3 gets key 1 and round 0 gets key 4.
    for (int round = rounds - 1; round >= stop && round >= 0; --round) {
      // The third place match gets the same key as round 0 (rounds - 0) and is listed just before
      // it.
      if (round == 0 && stop == 0 && sheet->GetThirdPlaceNode() != nullptr)
        AddPair(rounds, sheet->GetThirdPlaceNode()->GetMatch());
      const std::vector<CGTree*>* nodes = sheet->GetRoundNodes(round);
      if (nodes == nullptr) continue;
      for (CGTree* node : *nodes) {
        if (IsNodeSchedulable(node)) AddPair(rounds - round, node->GetMatch());
      }
    }
  } else if (m_phaseKind == 1) {
    int base = 0;
    int sum = 0;
    for (int i = 0; i < GetGroupCount(); ++i) {
      CGroupedMatches* group = GetGroup(i);
      // A group with nothing settable is skipped before it takes a key, so a key is not the same
      // thing as a group index.
      if (!HasSettable(group)) continue;
      if (group->HasStandings()) {
        AddGroupMatches(group, &base);
        sum += TablesForGroup(group);
      } else {
        base = 0;
        AddGroupMatches(group, &base);
      }
    }
    // Distributed groups need their tables side by side: groups taking 2 and 3 tables ask for 5.
    // Otherwise the need stays at 1.
    if (m_values.distribute) {
      m_tablesNeeded = sum;
    } else if (m_values.optimise) {
      MergeFirstTwoGroups();
    }
  } else if (m_phaseKind == 3) {
    CTopXInterface* play = m_tournament->GetTopXPlay();
    if (play == nullptr || m_tournament->GetTopKind() != kTopKindAB) return;
    for (int i = 0; i < play->GetStageCount(); ++i) {
      // The key is the stage number from 1, so the matches of one stage share a key.
      for (int j = 0; j < play->GetStageMatchCount(i); ++j)
        AddPair(i + 1, play->GetStageMatch(i, j));
    }
  }
}

// Puts two groups of three on one key, which leaves one lane fewer. It runs only when distribute
// is off, and relies on that: each group then has a single key. Short lists of under 10 pairs are
// left alone.
void CMatchAssignRules::MergeFirstTwoGroups() {
  const int formula = GetFormula();
  if (m_list.size() < 10 || (formula != kFormulaCombined && formula != kFormulaTopX) ||
      m_phaseKind != 1)
    return;
  auto* mixed = dynamic_cast<CMixedTournament*>(m_tournament);
  // Applies only to groups of nominal size 4 of which at least two are reduced; for other
  // tournament types the cast gives null and nothing is merged.
  if (mixed == nullptr || mixed->GetGroupSize() != 4 || mixed->GetReducedGroups() < 2) return;
  // The lanes of the first two listed groups of three. A fresh draw puts them first, but a
  // stored file keeps its own group order, so they are looked up wherever they are; each listed
  // group has one lane of its own here.
  std::vector<int> lanes;
  for (int i = 0; i < GetGroupCount() && lanes.size() < 2; ++i) {
    CGroupedMatches* group = GetGroup(i);
    if (group == nullptr || group->GetPlayerCount() != 3 || group->GetMatchCount() < 1) continue;
    const CTMatch* first = group->GetMatch(0);
    // The lane is found through the group's first match, because skipped groups make lanes and
    // group indexes differ. A group that was not listed has no entry and adds no lane.
    for (const CPair& entry : m_list) {
      if (entry.second == first) {
        lanes.push_back(entry.first);
        break;
      }
    }
  }
  if (lanes.size() < 2 || lanes[0] == lanes[1]) return;
  // The lower key survives and keys above the removed one move down, so no gap is left. Merging
  // lanes 1 and 3 turns 3 into 1 and 4 into 3, while 2 stays.
  const int kept = std::min(lanes[0], lanes[1]);
  const int merged = std::max(lanes[0], lanes[1]);
  for (CPair& entry : m_list) {
    if (entry.first == merged) {
      entry.first = kept;
    } else if (entry.first > merged) {
      entry.first -= 1;
    }
  }
}

void CMatchAssignRules::CollectOneGroupOrLevel() {
  m_tablesNeeded = 1;
  if (m_groupSelection < 0) return;
  m_list.clear();
  if (m_tournament == nullptr) return;
  const int formula = GetFormula();
  // Keys start from 0 because the group is alone in the list. With nothing settable the need
  // becomes 0, which stops RunAssignment at its first test.
  auto addGroup = [this](CGroupedMatches* group) {
    if (HasSettable(group)) {
      int base = 0;
      AddGroupMatches(group, &base);
      if (m_values.distribute) m_tablesNeeded = TablesForGroup(group);
    } else {
      m_tablesNeeded = 0;
    }
  };
  if (formula == kFormulaSingleGroup) {
    addGroup(m_tournament->GetGroup(0));
    return;
  }
  if (formula != kFormulaCombined && formula != kFormulaKnockOut && formula != kFormulaTopX) return;
  if (m_phaseKind == 2) {
    CTreeTable* sheet = CurrentSheet();
    if (sheet == nullptr) return;
    // Turns the combo index back into a round number: item 2 with stop round 1 is round 3. The
    // nodes of that level then share the level as their key.
    const int level = m_groupSelection + sheet->GetStopRound();
    if (level == 0 && IsNodeSchedulable(sheet->GetThirdPlaceNode()))
      AddPair(0, sheet->GetThirdPlaceNode()->GetMatch());
    if (const std::vector<CGTree*>* nodes = sheet->GetRoundNodes(level)) {
      for (CGTree* node : *nodes) {
        if (IsNodeSchedulable(node)) AddPair(level, node->GetMatch());
      }
    }
  } else if (m_phaseKind == 1 || m_phaseKind == 3) {
    addGroup(GetGroup(m_groupSelection));
  } else {
    Say(kInternal580Text, MessageKind::Error);
  }
}

// The counts overlap. Playable ignores the options and looks only at the display state, while
// settable follows them: a match that already has logistics counts as scheduled, and as settable
// too if keepAssigned is off and the other options allow it.
CMatchAssignRules::CCounters CMatchAssignRules::Counters() const {
  CCounters c;
  c.listed = static_cast<int>(m_list.size());
  for (const CPair& p : m_list) {
    if (p.second->GetDisplayState() > 1) continue;
    ++c.playable;
  }
  for (const CPair& p : m_list) {
    if (p.second->GetLogisticsFlags() != 0) ++c.scheduled;
    if (IsMatchSettable(p.second)) ++c.settable;
  }
  return c;
}

// ---------------------------------------------------------------------------------------------
// Hand-picked matches

void CMatchAssignRules::BuildMatchCandidates(CCheckMatchesRules& panel) const {
  // The numbers given with each match are a kind (1 for groups, 2 for the draw), then the group or
  // round and the position, both counted from 1.
  if (m_tournament == nullptr) return;
  const int formula = GetFormula();
  if (formula == kFormulaSingleGroup) {
    if (std::vector<CTMatch>* matches = m_tournament->GetGroupMatches(0)) {
      // The candidates point into the tournament's own vector, so it must not grow or shrink while
      // the panel or m_list uses them.
      for (size_t i = 0; i < matches->size(); ++i)
        panel.AddMatch(&(*matches)[i], 1, 1, static_cast<int>(i) + 1);
    }
    return;
  }
  if (formula != kFormulaCombined && formula != kFormulaKnockOut && formula != kFormulaTopX) return;
  if (m_phaseKind == 2) {
    CTreeTable* sheet = CurrentSheet();
    if (sheet == nullptr) return;
    const int rounds = static_cast<int>(sheet->GetRounds().size());
    for (int round = rounds - 1; round >= sheet->GetStopRound() && round >= 0; --round) {
      // Takes position 2 of round 1, next to position 1, which the node at index 0 of round 0
      // receives in the loop below.
      if (round == 0 && IsNodeSchedulable(sheet->GetThirdPlaceNode()) &&
          sheet->GetThirdPlaceNode()->GetMatch() != nullptr)
        panel.AddMatch(sheet->GetThirdPlaceNode()->GetMatch(), 2, 1, 2);
      const std::vector<CGTree*>* nodes = sheet->GetRoundNodes(round);
      if (nodes == nullptr) continue;
      for (size_t i = 0; i < nodes->size(); ++i) {
        CGTree* node = (*nodes)[i];
        if (IsNodeSchedulable(node) && node->GetMatch() != nullptr)
          panel.AddMatch(node->GetMatch(), 2, round + 1, static_cast<int>(i) + 1);
      }
    }
  } else if (m_phaseKind == 1 || m_phaseKind == 3) {
    for (int g = 0; g < GetGroupCount(); ++g) {
      CGroupedMatches* group = GetGroup(g);
      if (group == nullptr) continue;
      for (int i = 0; i < group->GetMatchCount(); ++i)
        panel.AddMatch(group->GetMatch(i), 1, g + 1, i + 1);
    }
  }
}

// Ticks the matches named by the earlier text, then lets the panel change the choice. If the text
// cannot be matched, or the panel is missing or cancelled, it returns false with the list and the
// text untouched.
bool CMatchAssignRules::SelectMatches(const PanelRunner& panel) {
  CCheckMatchesRules candidates;
  BuildMatchCandidates(candidates);
  if (!m_matchText.empty()) {
    int missing = 0;
    if (candidates.CheckFromText(m_matchText, &missing) == 0) {
      Say(StringFormat(kMissingMatchFormat, missing));
      return false;
    }
  }
  if (!panel || !panel(candidates)) return false;
  // Cleared only after the panel was accepted, so cancelling keeps the previous pick.
  m_list.clear();
  for (int i = 0; i < candidates.GetCount(); ++i) {
    if (!candidates.IsChecked(i)) continue;
    const CCheckMatchesRules::CMatchParam* p = candidates.GetMatchItem(i);
    if (p != nullptr) AddPair(p->GetGroup(), p->GetMatch());
  }
  // Kept so that the next call starts from the same ticks.
  m_matchText = candidates.GetCheckedText();
  return true;
}

// The page edits a copy, so cancelling changes nothing. Acceptance rebuilds the list, because keys
// and tables needed depend on this table; it is saved only when Assign succeeds.
bool CMatchAssignRules::Advanced(const PageRunner& page) {
  CTavAdvGironiDistribRules copy(m_caseTab);
  if (!page || !page(copy)) return false;
  m_caseTab = copy.GetTable();
  OnScopeChanged();
  return true;
}

// ---------------------------------------------------------------------------------------------
// "Assegna"

std::string CMatchAssignRules::ResultText(int result) {
  // Results 1 (plan accepted) and 2 (preview missing or declined) have no text.
  switch (result) {
    case 1:
    case 2:
      return {};
    case kNoBand:
      return "Occorre definire almeno una fascia oraria";
    case kBadTables:
      return "La stringa che definisce i tavoli disponibili non e' valida";
    case kTooManyMatches:
      return std::string("Gli incontri sono troppi per poter essere allocati nelle fascie ") +
             "orarie specificate e ripartiti nei tavoli disponibili. " +
             "Occorre definire piu' fascie orarie (o allargare quelle disponibili) oppure " +
             "aumentare il numero dei tavoli.";
    case kSchedulingError:
      return "Errore nello scheduling";
    case kNoBandForTablesOnly:
      return std::string(
                 "Sebbene non debbano essere assegnati gli orari, occorre comunque specificare ") +
             "almeno una fascia oraria, poichè occorre assegnare l'orario di inizio del primo " +
             "incontro che viene determinato in base all'orario di inizio della prima fascia " +
             "oraria definita";
    case kTooFewTables:
      return std::string(
                 "Non ci sono abbastanza tavoli su cui effettuare la distribuzione degli "
                 "incontri ") +
             "nel o nei gironi secondo i parametri impostati nel menu' " + "\"Avanzate\"" + ". " +
             "E' probabilmente possibile correggere il problema alterando i valori di suddetto " +
             "menu' per il numero di giocatori per girone che interessa.";
    case kNothingToAssign:
      return "Nessun incontro da assegnare";
    default:
      return "Errore sconosciuto";
  }
}

// True only when the real matches received a plan. The two tests up front give their own messages:
// an empty list differs from one whose matches are all excluded by the options.
bool CMatchAssignRules::Assign(const PreviewRunner& preview) {
  if (m_list.empty()) {
    Say(kEmptyListText);
    return false;
  }
  if (Counters().settable == 0) {
    Say(kNothingSettableText);
    return false;
  }
  const int result = RunAssignment(preview);
  if (result == 1) {
    SaveCaseTab(m_caseTab);
    return true;
  }
  // A declined preview is the person's own choice, so it ends without a message.
  if (result != 2) Say(ResultText(result));
  return false;
}

int CMatchAssignRules::RunAssignment(const PreviewRunner& preview) {
  if (m_tablesNeeded == 0) return kNothingToAssign;
  if (m_bands == nullptr) return kNoBand;

  // Planned copies (stable addresses for the scheduler) and the real matches they stand for.
  std::deque<CTMatch> copies;
  // copies, keys and real run in parallel: index i is the same match in all three, and the
  // write-back at the end depends on that.
  std::vector<int> keys;
  std::vector<CTMatch*> real;
  {
    // The inner block ends the busy cursor and the scheduler before the preview opens; the copies
    // are declared outside because the plan still needs them.
    BusyCursor busy;
    if (m_bands->GetBandCount() == 0) return m_values.tablesOnly ? kNoBandForTablesOnly : kNoBand;
    m_bands->SetMatchLength(m_values.matchLength);

    CGameScheduler scheduler;
    const int formula = GetFormula();
    if ((formula == kFormulaCombined || formula == kFormulaTopX) && m_phaseKind == 1) {
      scheduler.SetMode(CGameScheduler::kModeGrouped);
      scheduler.SetReverse(m_values.reverse);
    } else if ((formula == kFormulaCombined || formula == kFormulaTopX) && m_phaseKind == 3) {
      if (m_tournament->GetTopKind() == kTopKindAB) {
        scheduler.SetMode(CGameScheduler::kModeSimple);
      } else {
        scheduler.SetMode(CGameScheduler::kModeGrouped);
        scheduler.SetReverse(m_values.reverse);
      }
    } else {
      scheduler.SetMode(formula == kFormulaSingleGroup && m_values.distribute
                            ? CGameScheduler::kModeGrouped
                            : CGameScheduler::kModeSimple);
    }
    scheduler.SetTimeBands(m_bands);

    std::vector<int> tables;
    // A negative result means text that cannot be read as table numbers from 1 to kMaxTables.
    if (ParseNumberList(m_values.tables, &tables, 1, CGameScheduler::kMaxTables) < 0)
      return kBadTables;
    // Checked only when distribution asks for several tables: a need of 5 with 4 tables listed
    // stops here, before any scheduling.
    if (m_tablesNeeded > 1 && static_cast<int>(tables.size()) < m_tablesNeeded)
      return kTooFewTables;
    if (scheduler.SetTables(tables) < 0) return kBadTables;

    for (const CPair& p : m_list) {
      // Tested again here because the list also holds matches that the options exclude.
      if (!IsMatchSettable(p.second)) continue;
      copies.push_back(*p.second);
      keys.push_back(p.first);
      real.push_back(p.second);
    }
    for (size_t i = 0; i < copies.size(); ++i) scheduler.AddMatch(keys[i], &copies[i]);

    const int run = scheduler.Run(m_values.tablesOnly);
    if (run == 0) return kTooManyMatches;
    // Apply is reached only after a run that returned 1, since the first test short-circuits. The
    // scheduler was given pointers to the copies, so a failure leaves the real matches as they
    // were.
    if (run != 1 || scheduler.Apply() != 1) return kSchedulingError;
  }

  CPreviwOrariRules plan;
  // Filled after Apply, so the plan receives the scheduled copies, in the same order as real.
  for (size_t i = 0; i < copies.size(); ++i) plan.AddPlanned(keys[i], copies[i]);
  if (!preview || !preview(plan)) return 2;
  // What the person changed in the preview is in the plan's copies; only the logistics return.
  for (size_t i = 0; i < real.size(); ++i) {
    if (const CPlannedMatch* planned = plan.GetPlanned(static_cast<int>(i)))
      CopyLogistics(real[i], &planned->match);
  }
  return 1;
}

}  // namespace qorn
