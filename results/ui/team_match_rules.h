// The rules of the team-match dialog ("Incontro a squadre") and of its line-up dialog
// ("Composizione incontro"), without windows: the working copy of the tie, the presence of the
// teams, which team plays the letters A, B, C, the five sub-match rows, the line-ups, the
// sub-match results, the four-match tie-break choice, "Conferma" and what is stored.
//
// The dialogs of a sub-match come in through two seams, so that the window supplies the real
// dialogs and the tests scripted ones:
//   - the line-up: a LineUpChooser runs the line-up dialog over a CPLTeamAssignRules;
//   - the result: a SubMatchEditor edits a copy of the sub-match (the single/doubles result
//     dialog with the number offset 1 and absences not allowed) and says whether it was
//     confirmed.
// Nothing of the caller's match changes before StoreToMatch.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "model/match.h"
#include "results/ui/match_new_rules.h"

namespace qorn {

class CLeader;

// Bits of the tie's flag word (the match's live flags) that the dialog reads and writes.
inline constexpr uint32_t kTieFlagTeam2PlaysABC = 0x1;                        // assignment logic 1
inline constexpr uint32_t kTieFlagWinnerRequired = kLiveFlagNoLiveScore;      // bit 2
inline constexpr uint32_t kTieFlagChosenWinnerSide2 = kLiveFlagTieBreakToss;  // bit 4

// The line-up of one sub-match: which components of each team play it.
class CPLTeamAssignRules {
 public:
  // Indexes into the teams' component lists; -1 for none.
  struct CChoices {
    int firstPlayer1 = 0;
    int firstPlayer2 = 1;
    int secondPlayer1 = 0;
    int secondPlayer2 = 1;
    bool operator==(const CChoices&) const = default;
  };

  // The first team plays the letters A, B, C; the second X, Y, Z.
  void SetTeams(const CLeader* first, const CLeader* second, bool doubles);
  const CLeader* GetFirstTeam() const { return m_first; }
  const CLeader* GetSecondTeam() const { return m_second; }
  bool IsDoubles() const { return m_doubles; }

  // The choices are preset by the caller before the dialog runs and read after "Conferma".
  CChoices& Choices() { return m_choices; }
  const CChoices& Choices() const { return m_choices; }

  // The component names of a team in component order (display names, full form); players of
  // one name carry their card number (their birth date with that name decoration).
  static std::vector<std::string> PlayerNames(const CLeader* team);

  // Opening: for singles the second-player choices become -1; a choice that names no component
  // of its team becomes -1 too, so that the person has to pick one.
  void Open();
  // "Conferma": the checks in order, each refusal told through the prompter; true accepts.
  bool Confirm();

 private:
  const CLeader* m_first = nullptr;
  const CLeader* m_second = nullptr;
  bool m_doubles = false;
  CChoices m_choices;
};

class CMatchNewSQRules {
 public:
  static constexpr int kRows = 5;

  // Runs the line-up dialog over the rules; true when it was confirmed.
  using LineUpChooser = std::function<bool(CPLTeamAssignRules& lineUp)>;
  // Edits subMatch (a copy) in the single/doubles result dialog, with numberOffset added to the
  // number in its title and "Assente" allowed or not; true when it was confirmed, the edits in
  // subMatch.
  using SubMatchEditor =
      std::function<bool(CTMatch& subMatch, int numberOffset, bool absenceAllowed)>;

  // What one sub-match row shows.
  struct CRow {
    std::string label;   // "Incontro #%d: ..."
    std::string lineUp;  // "[%s] vs [%s]"
    std::string score;
    std::string detail;
    bool selectEnabled = false;
    bool resultEnabled = false;
  };

  void SetLineUpChooser(LineUpChooser chooser) { m_chooseLineUp = std::move(chooser); }
  void SetSubMatchEditor(SubMatchEditor editor) { m_editSubMatch = std::move(editor); }

  // 0 for a null match; else the working copy becomes the whole match and the winner-optional
  // flag is taken; 1.
  int LoadFromMatch(const CTMatch* source);
  // After "Conferma": decides the tie on a copy of the working copy (walkover of an absent team
  // with its sub-matches rebuilt empty) and, when that holds, writes it whole into target. 0 for
  // a null match or when the tie cannot be stored ("Errore interno, impossibile memorizzare lo
  // score"): neither target nor the working copy changes then; 1.
  int StoreToMatch(CTMatch* target);

  // Opening: title, names, "LS", logic and presence from the tie, then Refresh and the labels.
  void Open();
  std::string GetTitle() const;

  // The controls. Each setter refreshes.
  void SetValidate(bool on);
  bool GetValidate() const { return m_validate; }
  void SetPresent(int side, bool on);
  bool IsPresent(int side) const { return m_present[side & 1]; }
  // 0: team 1 plays A, B, C; 1: team 2 does.
  void SetAssignmentLogic(int logic);
  int GetAssignmentLogic() const { return m_logic; }
  void SetLiveScoreChecked(bool on);
  bool IsLiveScoreChecked() const { return m_liveChecked; }
  bool IsLiveScoreEnabled() const { return m_liveEnabled; }
  // The "Vincitore" radios of a level four-match tie: 0 the one under the left name, 1 under the
  // right name. Each picks the team whose name it stands under.
  void ChooseWinner(int radio);
  bool AreWinnerRadiosVisible() const { return m_winnerRadiosVisible; }
  int GetCheckedWinnerRadio() const { return m_checkedWinnerRadio; }

  const CRow& Row(int r) const { return m_rows[static_cast<size_t>(r)]; }
  // The team playing the letters A, B, C is always on the left.
  const std::string& GetLeftName() const { return m_leftName; }
  const std::string& GetRightName() const { return m_rightName; }
  const std::string& GetFinalResult() const { return m_finalResult; }
  bool IsConfirmEnabled() const { return m_confirmEnabled; }
  bool IsFourMatch() const { return m_fourMatch; }

  // Recomputes the tie and everything the dialog shows.
  void Refresh();
  // The row labels; "UpdateLabels error! Errore interno #1" for an unknown format or variant.
  void UpdateRowLabels();

  // "Seleziona" of row r: 1 chosen, 2 cancelled, 0 error (told).
  int SelectLineUp(int r);
  // "Risultato" of row r: 1 stored in the working copy, 2 cancelled, 0 error (told).
  int EditSubMatch(int r);
  // "Conferma": true when the dialog may end with OK.
  bool Confirm();
  // 1 when no two singles sub-matches have the same opponents or the person goes on anyway.
  int CheckDuplicatePairs();

  const CTMatch& GetWorkingCopy() const { return m_match; }

 private:
  void ReadPresence();
  void UpdateLiveScoreCheck();
  void RefreshRow(int r, bool filled);
  // The side (0 or 1) of the team that plays the letters A, B, C.
  int AbcSide() const { return m_logic == 1 ? 1 : 0; }

  CTMatch m_match;
  std::string m_teamName[2];
  bool m_validate = true;
  bool m_present[2] = {true, true};
  bool m_bothPresent = true;
  int m_logic = 0;
  bool m_fourMatch = false;
  bool m_winnerOptional = true;
  bool m_liveChecked = false;
  bool m_liveEnabled = true;
  bool m_winnerRadiosVisible = false;
  int m_checkedWinnerRadio = 0;
  bool m_confirmEnabled = false;
  std::array<CRow, kRows> m_rows;
  std::string m_leftName;
  std::string m_rightName;
  std::string m_finalResult;
  LineUpChooser m_chooseLineUp;
  SubMatchEditor m_editSubMatch;
};

// The tie's format as the title names it: the format with its variant, "??" for an unknown one.
std::string TeamFormatDisplayName(int32_t teamFormatCode);
// The sub-matches against the format: above 0 when they fit, 0 or below otherwise (-2 unknown
// format or a structure that does not match it). Recomputes the tie.
int CheckSubMatchStructure(CTMatch& tie);

}  // namespace qorn
