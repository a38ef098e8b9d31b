// The rules of the club-ranking windows, without a screen: the ranking dialog "Classifica per
// societa'" (CClassSocietaRules: band and score table, the club and player lists, the warnings,
// the three exports), its PDF options "Preferenze classifica di societa'"
// (CPrefsClassSocietaRules) and the advanced option (a flag the rules hand to the window). The
// wx classes (class_societa_dlg.h) only move values between these and their controls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "rankings/classifica_societa.h"

namespace qorn {

class CManifestazione;
class CSocieta;

// The club list's columns: "Cod.", "Societa'", "Punti".
enum ClubRankingClubColumn : int {
  kClubListCodeColumn,
  kClubListNameColumn,
  kClubListPointsColumn,
  kClubListColumnCount
};
// The players list's columns: "Gara", "Giocatore", "Pos", "Pts".
enum ClubRankingPlayerColumn : int {
  kClubPlayerSiglaColumn,
  kClubPlayerNameColumn,
  kClubPlayerPlacingColumn,
  kClubPlayerPointsColumn,
  kClubPlayerColumnCount
};
// What the combo of score tables picks for an all-paralympic meeting.
inline constexpr int kParalympicScoreTable = 1;

class CPrefsClassSocietaRules {
 public:
  void LoadFrom(const CClassificaSocieta::CPreferences& prefs);
  // Copies the values back, the booleans as 0 or 1.
  void StoreTo(CClassificaSocieta::CPreferences* prefs) const;

  // What the three check boxes enable.
  bool IsClubSortEnabled() const { return m_includeClubs; }
  bool IsPlayerSortEnabled() const { return m_includePlayers; }
  bool IsPlayersEditEnabled() const { return m_includeCompetitions; }

  // "Conferma": the typed number of players must be a whole number from 1 to 256; otherwise the
  // range message is shown (warning) and false returned, nothing taken.
  bool Confirm(const std::string& playersText);

  bool m_includeClubs = true;
  int m_clubSort = 1;
  bool m_includePlayers = true;
  int m_playerSort = 1;
  bool m_includeCompetitions = true;
  int m_players = 4;
};

class CClassSocietaRules {
 public:
  struct CClubRow {
    int clubId = 0;
    std::string code;  // "%06d"
    std::string name;
    std::string points;  // "%.1lf"
    int tenths = 0;
  };
  struct CPlayerRow {
    std::string sigla;
    std::string name;
    std::string placing;  // placing + 1
    std::string points;   // "%4.1f"
    int tenths = 0;
  };

  // The opener's values: the clubs registry and the meeting (both borrowed; the meeting may be
  // null, the dialog then refuses to open), the stored score-table index and absences flag.
  CClassSocietaRules(CSocieta* clubs, CManifestazione* meeting, int tableIndex,
                     bool globalAbsences);

  // Counts paralympic and other competitions; an all-paralympic meeting takes the paralympic
  // table; a negative index becomes 0.
  void PrepareTableChoice();

  // Opening: false without a meeting. Loads the report options and computes the ranking (which
  // may ask to close at once: IsCloseRequested).
  bool Init();

  std::vector<std::string> TableNames() const;
  static std::vector<std::string> BandNames();
  // The combo's selection: the index when it names a table, else 0.
  int GetTableSelection() const;
  int GetTableIndex() const { return m_tableIndex; }
  int GetBand() const { return m_band; }
  bool GetGlobalAbsences() const { return m_globalAbsences; }
  bool GetRunViewer() const { return m_runViewer; }
  void SetRunViewer(bool on) { m_runViewer = on; }
  int GetParalympicCount() const { return m_paralympicCount; }
  int GetOtherCount() const { return m_otherCount; }

  // The changes of the combos and of the advanced option; each recomputes the ranking.
  void OnBandChanged(int band);
  void OnTableChanged(int index);
  // Runs the advanced option's window on a copy of the flag; accepted: stored and recomputed.
  bool OnAdvanced(const std::function<bool(bool& globalAbsences)>& editor);
  // Runs the options window on the report options; accepted: copied back.
  bool OnPdfOptions(const std::function<bool(CPrefsClassSocietaRules&)>& editor);

  // The whole computation: ranking, messages, club list.
  void Recompute();
  // Set when the person declined to see a ranking with unfinished competitions: the window ends
  // as "Chiudi" would, without storing the report options.
  bool IsCloseRequested() const { return m_closeRequested; }

  const std::vector<CClubRow>& ClubRows() const { return m_clubRows; }
  int GetSortColumn() const { return m_ranking.GetListSortColumn(); }
  // A column of the club list becomes the sort column and the list is sorted.
  void OnClubColumnClick(int column);
  // The credited records of a club; empty for a club not in the ranking.
  std::vector<CPlayerRow> PlayerRows(int clubId) const;

  // The three exports through the save dialog, the messages and (PDF) the viewer. The PDF of a
  // meeting with more competitions than a table's columns asks first whether to go on.
  void SavePdf();
  void ExportCsv();
  void ExportDetails();

  // "Chiudi": stores the report options in the profile.
  void OnClose();

  // What the opener keeps when the window ended otherwise than by cancelling: the score-table
  // index and the absences flag go back to the meeting, each only when the person chose it in
  // the window (the table the program picked by itself, a new meeting's first table or the
  // paralympic one, is not a change of the meeting). True when one of them changed.
  bool StoreToMeeting();

  CClassificaSocieta& Ranking() { return m_ranking; }
  const CClassificaSocieta& Ranking() const { return m_ranking; }

 private:
  void FillClubList();
  void SortClubList();
  // The save dialog; it proposes the meeting's name followed by contents.
  std::string AskSavePath(const char* filter, const char* extension, const char* contents) const;

  CClassificaSocieta m_ranking;
  CManifestazione* m_meeting;
  int m_tableIndex;
  bool m_globalAbsences;
  int m_band = 0;
  bool m_runViewer = true;
  bool m_warnUnfinished = true;
  bool m_warnMixed = true;
  bool m_warnExcluded = true;
  bool m_closeRequested = false;
  bool m_tableChosen = false;
  bool m_absencesChosen = false;
  int m_paralympicCount = 0;
  int m_otherCount = 0;
  std::vector<CClubRow> m_clubRows;
};

// The whole command "Classifica societa'": prepares the rules, runs the window (runDialog
// answers true unless it was cancelled) and stores what it chose in the meeting. True when the
// meeting changed (the document is then modified).
bool RunClassSocieta(CSocieta* clubs, CManifestazione* meeting,
                     const std::function<bool(CClassSocietaRules&)>& runDialog);

}  // namespace qorn
