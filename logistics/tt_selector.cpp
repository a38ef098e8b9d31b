/*
 * Narrows a table chart by four dependent choices and runs the chart's move commands under that
 * filter. A choice at one level rebuilds the lists below it, FillGroups ending in FillMatches, and
 * PushFilter then hands the combined result to the chart. The first item of a list means no
 * restriction, so an index passed on is the selection minus 1. The match list comes from walking
 * the meeting with a CDataExtractor subclass. Init has to run first, because the competition list
 * is empty until then.
 */
#include "logistics/tt_selector.h"

#include "document/data_extractor.h"
#include "document/meeting.h"
#include "engines/ko_tree.h"
#include "formats/topx_interface.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/match.h"
#include "model/tournament.h"
#include "platform/prompter.h"

namespace qorn {

namespace {

// These values are also the positions of the phases in the m_phases list, since GetPhaseKind
// returns the selection itself. Reordering that list means changing them too.
constexpr int kPhaseGroups = 1;
constexpr int kPhaseKnockout = 2;
constexpr int kPhaseTopX = 3;
constexpr int kTopXFormat = 3;

// The matches of one part of one competition, numbered as the table timeline numbers them:
// groups and Top X stages in walk order, knock-out rounds by their place in the round.
class CPhaseMatchLister : public CDataExtractor {
 public:
  CPhaseMatchLister(CGara* gara, int phaseKind, int group)
      : m_gara(gara), m_phaseKind(phaseKind), m_group(group) {}

  std::vector<CTMatch*> matches;

  int FilterGara(CGara* gara) override {
    // The count restarts with each competition, so group numbers are counted from 0 inside the
    // chosen one.
    m_groupCounter = 0;
    return gara == m_gara ? 1 : 0;
  }
  int VisitGroupMatch(CTMatch* match) override {
    // The counter rises when a group is left, so the matches of the first group are seen at 0. For
    // m_group 2, two groups must have been left before a match is collected.
    if (m_phaseKind == kPhaseGroups && m_groupCounter == m_group) matches.push_back(match);
    return 1;
  }
  int LeaveGroup(CGroupedMatches*) override {
    ++m_groupCounter;
    return 1;
  }
  int VisitTreeNode(int round, int index, CGTree* node) override {
    // Sheet 0 is also the sheet whose rounds FillGroups lists, so the round number means the same
    // in both places.
    if (m_phaseKind != kPhaseKnockout || round != m_group || GetSheetIndex() != 0) return 1;
    if (index < 0 || GetPhase() == nullptr) return 1;
    // Nodes are placed by index and not by order of arrival. If index 3 comes first, the list
    // grows to four entries, and the three gaps stay null until their nodes are visited.
    if (matches.size() <= static_cast<size_t>(index))
      matches.resize(static_cast<size_t>(index) + 1);
    matches[static_cast<size_t>(index)] = GetPhase()->GetNodeMatch(node);
    return 1;
  }
  int VisitTopXMatch(int stage, int, CTMatch* match) override {
    if (m_phaseKind == kPhaseTopX && stage == m_group) matches.push_back(match);
    return 1;
  }

 private:
  CGara* m_gara;
  int m_phaseKind;
  int m_group;
  int m_groupCounter = 0;
};

}  // namespace

CTTSelectorRules::CTTSelectorRules(CTableCoverRules& chart, CManifestazione* meeting)
    : m_chart(chart), m_meeting(meeting) {
  m_phases.items = {"Tutte le fasi", "gironi", "eliminatoria", "top x"};
}

void CTTSelectorRules::Init() {
  m_competitions = CCombo{};
  m_competitions.items.push_back("Tutte le gare");
  m_gare.clear();
  if (m_meeting != nullptr) {
    for (CGara* gara : m_meeting->Gare().GetAll()) {
      // A null entry is left out of both lists, which keeps m_gare[i] in step with combo item i +
      // 1.
      if (gara == nullptr) continue;
      m_gare.push_back(gara);
      m_competitions.items.push_back(gara->GetFullName());
    }
  }
  // The phase is reset before FillGroups, which reads it to decide what to list.
  m_phases.selection = 0;
  m_phases.enabled = false;
  FillGroups();
  PushFilter();
}

CGara* CTTSelectorRules::GetSelectedGara() const {
  const int item = m_competitions.selection;
  // Item 0 is "Tutte le gare" and has no competition behind it; item 1 maps to m_gare[0].
  if (item <= 0 || item > static_cast<int>(m_gare.size())) return nullptr;
  return m_gare[static_cast<size_t>(item - 1)];
}

int CTTSelectorRules::GetPhaseKind() const {
  const int item = m_phases.selection;
  return item >= 1 && item <= 3 ? item : -1;
}

bool CTTSelectorRules::ChooseCompetition(int item) {
  if (item < 0 || item >= static_cast<int>(m_competitions.items.size())) return false;
  m_competitions.selection = item;
  if (item > 0) {
    // Going from one competition to another keeps the chosen phase; the groups are then refilled
    // for the new competition under that same phase.
    m_phases.enabled = true;
  } else {
    m_phases.enabled = false;
    m_phases.selection = 0;
  }
  FillGroups();
  PushFilter();
  return true;
}

bool CTTSelectorRules::ChoosePhase(int item) {
  if (item < 0 || item >= static_cast<int>(m_phases.items.size())) return false;
  m_phases.selection = item;
  FillGroups();
  PushFilter();
  return true;
}

bool CTTSelectorRules::ChooseGroup(int item) {
  if (item < 0 || item >= static_cast<int>(m_groups.items.size())) return false;
  m_groups.selection = item;
  // FillGroups is not called here, because it would set the group just chosen back to 0.
  FillMatches();
  PushFilter();
  return true;
}

bool CTTSelectorRules::ChooseMatch(int item) {
  if (item < 0 || item >= static_cast<int>(m_matches.items.size())) return false;
  m_matches.selection = item;
  PushFilter();
  return true;
}

bool CTTSelectorRules::SetGranularity(long minutes) {
  if (minutes < kMinGranularity || minutes > kMaxGranularity) return false;
  m_granularity = static_cast<int>(minutes);
  return true;
}

// Offers the parts of the chosen phase. When there is no such part, the list gets one explanatory
// item and stays disabled, so its selection of 0 still reaches the chart as group -1.
void CTTSelectorRules::FillGroups() {
  m_groups = CCombo{};
  m_groups.enabled = false;
  CGara* gara = GetSelectedGara();
  const int phase = GetPhaseKind();
  CTournament* t = gara != nullptr ? gara->GetTournament() : nullptr;
  if (gara == nullptr || phase == -1 || t == nullptr) {
    m_groups.items.push_back("Tutte le sottofasi");
  } else if (phase == kPhaseGroups) {
    if (t->HasGroupPhase()) {
      m_groups.items.push_back("Tutti i gironi");
      const int count = t->GetGroupCount();
      for (int i = 1; i <= count; ++i) m_groups.items.push_back(StringFormat("Girone #%d", i));
      m_groups.enabled = true;
    } else {
      m_groups.items.push_back("<nessun girone>");
    }
  } else if (phase == kPhaseTopX) {
    if (t->GetFormatCode() == kTopXFormat) {
      m_groups.items.push_back("Tutto il Top X");
      if (CTopXInterface* play = t->GetTopXPlay()) {
        const int stages = play->GetStageCount();
        for (int i = 0; i < stages; ++i) m_groups.items.push_back(play->GetStageName(i));
      }
      m_groups.enabled = true;
    } else {
      m_groups.items.push_back("<nessuna parte alta Top x>");
    }
  } else {
    if (t->HasKnockoutPhase()) {
      m_groups.items.push_back("Tutta l'elimin.");
      CSheetWalkLayout layout;
      if (t->GetSheetWalkLayout(0, &layout)) {
        // The long names ("quarti di finale"), the final first.
        for (int round = 0; round < layout.roundCount; ++round)
          m_groups.items.push_back(GetEliminationRoundName(round, 0));
      }
      m_groups.enabled = true;
    } else {
      m_groups.items.push_back("<nessuna elimin.>");
    }
  }
  m_groups.selection = 0;
  // This comes after the selection is reset, because FillMatches reads it to know which group to
  // list.
  FillMatches();
}

void CTTSelectorRules::FillMatches() {
  m_matches = CCombo{};
  m_matches.items.push_back("Tutti gli incontri");
  m_matches.enabled = false;
  CGara* gara = GetSelectedGara();
  const int phase = GetPhaseKind();
  if (gara == nullptr || gara->GetTournament() == nullptr || phase == -1 ||
      m_groups.selection <= 0) {
    return;
  }
  for (CTMatch* match : PhaseMatches(m_meeting, gara, phase, m_groups.selection - 1)) {
    // A null match still gets a row. Dropping it would shift the later rows, and the selection
    // minus 1 would no longer be the match's index.
    m_matches.items.push_back(match != nullptr ? StringFormat("Incontro #%d", match->GetNumber())
                                               : std::string("<errore interno>"));
  }
  m_matches.enabled = true;
}

std::vector<CTMatch*> CTTSelectorRules::PhaseMatches(CManifestazione* meeting, CGara* gara,
                                                     int phaseKind, int group) {
  if (meeting == nullptr || gara == nullptr) return {};
  CPhaseMatchLister lister(gara, phaseKind, group);
  // The walk calls the lister's overrides, which fill its vector. The pointers returned are not
  // owned by the caller.
  lister.Extract(meeting, 1);
  return lister.matches;
}

void CTTSelectorRules::PushFilter() {
  CTableCoverRules::CFilter filter;
  filter.gara = GetSelectedGara();
  filter.phaseKind = GetPhaseKind();
  // Selecting "Girone #2" and "Tutti gli incontri" gives group 1 and matchIndex -1.
  filter.group = m_groups.selection - 1;
  filter.matchIndex = m_matches.selection - 1;
  m_chart.SetFilter(filter);
}

int CTTSelectorRules::Report(int result, const char* limitText) {
  // A result of 0 is taken as the refusal that needs a message; other values go back to the caller
  // silently.
  if (result == 0) ShowMessage(limitText);
  return result;
}

int CTTSelectorRules::OnNextTable() {
  // The filter is pushed again before the command, so the move works on what the panel shows,
  // whatever filter the chart held until now.
  PushFilter();
  return Report(m_chart.MoveToNextTable(), kUpperLimitText);
}

int CTTSelectorRules::OnPreviousTable() {
  PushFilter();
  return Report(m_chart.MoveToPreviousTable(), kLowerLimitText);
}

int CTTSelectorRules::OnLater() {
  PushFilter();
  // The chart takes seconds: the default granularity of 30 becomes 1800.
  return Report(m_chart.ShiftLater(m_granularity * 60), kUpperLimitText);
}

int CTTSelectorRules::OnEarlier() {
  PushFilter();
  return Report(m_chart.ShiftEarlier(m_granularity * 60), kLowerLimitText);
}

}  // namespace qorn
