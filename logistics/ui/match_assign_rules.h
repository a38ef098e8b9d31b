// The rules of the table assignment "Assegnazione tavoli", without windows. The dialog assigns
// tables, and usually days and start times, to many matches of one phase of a competition at
// once (phase kind 1 groups, 2 knock-out, 3 Top X): the person chooses the scope (the whole
// phase, one group, knock-out round or Top X stage, or hand-picked matches), filters which
// matches may change, gives the usable tables as a text ("1-20, 22, 23, 25"), the time bands and
// the match length. "Assegna" plans working copies of the matches with CGameScheduler, shows the
// plan in the schedule preview and, only when it is accepted, writes table, day, start and
// duration into the real matches. The caller then refreshes its view and marks the document
// modified.
//
// The window (logistics/ui/match_assign_dlg.h) moves the controls' values into Values() before
// every step; the windows this one opens (the selection panel, the distribution page, the
// preview) are reached through runner callbacks, so the rules are tested without a screen.
// Refusals are told through the current prompter.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "logistics/time_band_editor.h"
#include "logistics/ui/match_select_rules.h"

namespace qorn {

class CFasciaTurno;
class CGara;
class CGTree;
class CGroupedMatches;
class CPreviwOrariRules;
class CTMatch;
class CTournament;
class CTreeTable;

class CMatchAssignRules {
 public:
  static constexpr const char* kCaption = "Assegnazione tavoli";
  // Control texts.
  static constexpr const char* kTablesLabel = "Tavoli a disposizione (es. 1-20, 22, 23, 25)";
  static constexpr const char* kLengthLabel = "Durata incontro";
  static constexpr const char* kLengthUnit = "min.";
  static constexpr const char* kTablesOnlyText =
      "Non impostare gli orari ad eccezione del primo (assegnazione soli tavoli)";
  static constexpr const char* kOmitPlayedText =
      "Omettere dalla assegnazione gli incontri già disputati";
  static constexpr const char* kKeepAssignedText = "Non modificare tavoli e orari già assegnati";
  static constexpr const char* kIncludeWaitingText =
      "Includere nella assegnazione gli incontri non ancora disputabili";
  static constexpr const char* kOptimiseText = "Ottimizzare l'assegnazione dei tavoli";
  static constexpr const char* kDistributeText =
      "Distribuire gli incontri dei gironi su piu' tavoli";
  static constexpr const char* kReverseText = "Imposta per tutti i gironi in senso inverso";
  static constexpr const char* kSingleGroupItem = "Girone unico";
  static constexpr const char* kSingleMatchScope = "Imposta per singolo incontro";
  static constexpr int kTablesMaxChars = 255;
  static constexpr int kMinLength = 1;
  static constexpr int kMaxLength = 360;
  // Messages.
  static constexpr const char* kBadKindText = "Tipo di torneo/fase non supportata. Errore interno";
  static constexpr const char* kInternal580Text = "Errore interno ! #580";
  static constexpr const char* kMissingMatchFormat = "Errore: non esiste l'incontro %d";
  static constexpr const char* kEmptyListText =
      "Non ci sono incontri ancora disputabili in questo turno";
  static constexpr const char* kNothingSettableText =
      "Non ci sono incontri da impostare secondo i filtri selezionati";

  // The control values (the window moves them in before every step).
  struct CValues {
    std::string tables;          // "Tavoli a disposizione"
    int matchLength = 30;        // minutes, 1..360
    bool tablesOnly = false;     // tables only, times of the first matches
    bool omitPlayed = true;      // leave out played matches
    bool keepAssigned = true;    // leave matches with a table or a day as they are
    bool includeWaiting = true;  // include matches not yet playable
    bool optimise = true;        // leave out byes; share the first two short groups' lane
    bool distribute = false;     // spread a group's matches over several tables
    bool reverse = false;        // lanes from the last group to the first
  };

  // The counters under the list.
  struct CCounters {
    int listed = 0;     // "Numero partite:"
    int playable = 0;   // "Disputabili"
    int scheduled = 0;  // "Orari impostati"
    int settable = 0;   // "Impostabili"
  };

  // One listed match with its scheduler key.
  using CPair = std::pair<int, CTMatch*>;

  // Runners of the windows this dialog opens: each shows its window modally over the rules and
  // returns true on its affirmative button.
  using PreviewRunner = std::function<bool(CPreviwOrariRules&)>;
  using PanelRunner = std::function<bool(CCheckMatchesRules&)>;
  using PageRunner = std::function<bool(CTavAdvGironiDistribRules&)>;

  // Results of RunAssignment besides 1 (accepted) and 2 (refused in the preview).
  static constexpr int kNoBand = 0;
  static constexpr int kBadTables = -1;
  static constexpr int kTooManyMatches = -2;
  static constexpr int kSchedulingError = -3;
  static constexpr int kNoBandForTablesOnly = -4;
  static constexpr int kTooFewTables = -5;
  static constexpr int kNothingToAssign = -8;

  // phaseKind 1 groups, 2 knock-out, 3 Top X; the tournament and the bands are the caller's.
  // CaseTab comes from the profile.
  CMatchAssignRules(int phaseKind, CTournament* tournament, CFasciaTurno* bands,
                    std::string defaultDate);
  ~CMatchAssignRules();
  CMatchAssignRules(const CMatchAssignRules&) = delete;
  CMatchAssignRules& operator=(const CMatchAssignRules&) = delete;

  // The match length the competition proposes (its schedule defaults), kept within 1..360.
  void SetCompetitionMatchLength(const CGara& gara);
  CValues& Values() { return m_values; }
  const CValues& Values() const { return m_values; }
  CFasciaListRules& BandList() { return m_bandList; }
  const CCaseTab& GetCaseTab() const { return m_caseTab; }
  void SetCaseTab(const CCaseTab& table) { m_caseTab = table; }
  int GetPhaseKind() const { return m_phaseKind; }
  int GetFormula() const;

  // ---- Opening ----
  // Fills the two drop-downs (an unsupported phase kind is told), checks "Distribuire..." for a
  // single group and for the Top X part of a Top X competition, and builds the first list.
  void Init();
  const std::vector<std::string>& GetScopeItems() const { return m_scopeItems; }
  const std::vector<std::string>& GetGroupItems() const { return m_groupItems; }
  int GetScope() const { return m_scope; }
  int GetGroupSelection() const { return m_groupSelection; }
  // The tables-only check is usable except in the knock-out.
  bool IsTablesOnlyEnabled() const { return m_phaseKind != 2; }
  // Scope 2 shows the match text with "Selez." instead of the group drop-down.
  bool IsSingleMatchScope() const { return m_scope == 2; }
  bool IsGroupChoiceEnabled() const { return m_scope == 1; }

  // ---- Changes ----
  // A change of scope, of group/level, or a click on one of the filters and options (omit
  // played, keep assigned, include waiting, optimise, distribute): the list is built again.
  void SetScope(int scope);
  void SetGroupSelection(int index);
  void OnScopeChanged();
  // "Selez." (scope 2): the selection panel over the phase's matches, checked from the match
  // text; after "Conferma" the checked matches form the list and the match text. A number that
  // names no match is told and the panel not shown.
  bool SelectMatches(const PanelRunner& panel);
  const std::string& GetMatchText() const { return m_matchText; }
  void SetMatchText(std::string text) { m_matchText = std::move(text); }
  // "Avanzate": the distribution page over a copy of CaseTab; after OK the copy is kept and the
  // list built again.
  bool Advanced(const PageRunner& page);

  CCounters Counters() const;
  const std::vector<CPair>& GetList() const { return m_list; }
  int GetTablesNeeded() const { return m_tablesNeeded; }

  // ---- "Assegna" ----
  // True when the dialog closes (the plan was accepted, the real matches changed and CaseTab
  // stored); false after a message or a refused plan.
  bool Assign(const PreviewRunner& preview);
  // The assignment itself: 1 accepted, 2 refused, or one of the codes above.
  int RunAssignment(const PreviewRunner& preview);
  // The message of a result of RunAssignment (empty for 1 and 2).
  static std::string ResultText(int result);

  // ---- Pieces of the collection ----
  bool IsMatchSettable(const CTMatch* match) const;
  bool IsNodeSchedulable(const CGTree* node) const;
  int TablesForGroup(const CGroupedMatches* group) const;
  // Adds the group's matches with keys from *base (spread over TablesForGroup lanes with
  // "Distribuire..."); *base grows by the lanes used; their number.
  int AddGroupMatches(CGroupedMatches* group, int* base);
  void AddPair(int key, CTMatch* match);
  CGroupedMatches* GetGroup(int index) const;
  int GetGroupCount() const;
  std::string GetGroupName(int index) const;
  // The phase's matches for the selection panel.
  void BuildMatchCandidates(CCheckMatchesRules& panel) const;

 private:
  void FillScopeCombos();
  void CollectWholePhase();
  void CollectOneGroupOrLevel();
  void ClearSingleMatchScope();
  void MergeFirstTwoGroups();
  bool HasSettable(const CGroupedMatches* group) const;
  CTreeTable* CurrentSheet() const;

  int m_phaseKind;
  CTournament* m_tournament;
  CFasciaTurno* m_bands;
  CFasciaListRules m_bandList;
  CCaseTab m_caseTab;
  CValues m_values;
  std::vector<std::string> m_scopeItems;
  std::vector<std::string> m_groupItems;
  int m_scope = 0;
  int m_groupSelection = -1;
  std::string m_matchText;
  std::vector<CPair> m_list;
  int m_tablesNeeded = 1;
};

}  // namespace qorn
