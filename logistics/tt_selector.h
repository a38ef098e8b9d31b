// The shift panel of the tables and times chart ("Pannello per la modifica") without its window:
// the filter (competition, phase, group or round or stage, match), pushed into the chart at
// every change, the granularity of the time shifts, and the four shift buttons with their limit
// messages. The window (logistics/ui/tt_selector_dlg.h) only moves values between these rules
// and its controls.
#pragma once

#include <string>
#include <vector>

#include "logistics/table_cover.h"

namespace qorn {

class CGara;
class CManifestazione;
class CTMatch;

inline constexpr const char* kTTSelectorCaption = "Pannello per la modifica";

class CTTSelectorRules {
 public:
  // The items of a combo, the chosen one and whether it can be used.
  struct CCombo {
    std::vector<std::string> items;
    int selection = 0;
    bool enabled = true;
  };

  static constexpr int kMinGranularity = 1;
  static constexpr int kMaxGranularity = 120;
  static constexpr int kDefaultGranularity = 30;

  // The chart and the meeting stay the caller's.
  CTTSelectorRules(CTableCoverRules& chart, CManifestazione* meeting);

  // Fills the competitions, leaves the phase at "Tutte le fasi" (disabled), fills the groups and
  // the matches and pushes the filter.
  void Init();

  const CCombo& Competitions() const { return m_competitions; }
  const CCombo& Phases() const { return m_phases; }
  const CCombo& Groups() const { return m_groups; }
  const CCombo& Matches() const { return m_matches; }

  // Each choice refills what depends on it and pushes the filter. False for an item out of range
  // (nothing changes).
  bool ChooseCompetition(int item);
  bool ChoosePhase(int item);
  bool ChooseGroup(int item);
  bool ChooseMatch(int item);

  // Minutes of a time shift, 1..120: false (nothing changes) outside.
  int GetGranularity() const { return m_granularity; }
  bool SetGranularity(long minutes);

  // The chosen competition (none for "Tutte le gare") and phase kind (-1 for "Tutte le fasi").
  CGara* GetSelectedGara() const;
  int GetPhaseKind() const;

  // The chart's filter becomes the panel's choice.
  void PushFilter();

  // The buttons "T+", "T-", ">" and "<": the filter pushed, the chart's command run; a refused
  // command shows its limit message. The command's result.
  int OnNextTable();
  int OnPreviousTable();
  int OnLater();
  int OnEarlier();

  // The matches of one group, knock-out round or Top X stage of a competition, by their index
  // there (none where a round has no match yet), as the timeline numbers them.
  static std::vector<CTMatch*> PhaseMatches(CManifestazione* meeting, CGara* gara, int phaseKind,
                                            int group);

 private:
  void FillGroups();
  void FillMatches();
  static int Report(int result, const char* limitText);

  CTableCoverRules& m_chart;
  CManifestazione* m_meeting;
  CCombo m_competitions;
  CCombo m_phases;
  CCombo m_groups;
  CCombo m_matches;
  std::vector<CGara*> m_gare;
  int m_granularity = kDefaultGranularity;
};

}  // namespace qorn
