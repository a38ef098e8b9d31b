// The rules of the small dialogs of the phase views, without windows: the exchange of a player
// with one of another group (CExchgRules), the match order of a group (CMatchSwapRules), the
// absences of a whole group (CQuickGAssentiRules), the exclusion from the next round
// (CNTExclusionRules), the seed of a group's draw (CSorteggioGironeRules) and the sets to win per
// level of a phase (CSetQuroumRules with CSetQurumModRules). The caller fills a rules object, runs
// its dialog (views/group_dialogs.h) and reads the object after OK. None of them changes the
// model, except CSetQuroumRules::Accept, which writes through the quorum interface it is given.
// Refusals are told through the current prompter; the dialog then stays open. CGroupDialogs is
// what the group view's commands open them through (CWxGroupDialogs in the program).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qorn {

class CGroupedMatches;
class CMatchAssignRules;
class CMember;
class CSetQInterface;
class CTMatch;

// A column of a report list: title, width in dialog pixels and alignment.
struct CDialogColumn {
  enum class Align { Left, Centre };
  std::string title;
  int width = 0;
  Align align = Align::Left;
};

// ---- "Scambio giocatori" ----
class CExchgRules {
 public:
  static constexpr const char* kCaption = "Scambio giocatori";
  static constexpr const char* kNoGroupText = "Nessun girone selezionato";
  static constexpr const char* kNoPlayerText = "Nessun giocatore selezionato";

  // Appends a candidate group (a Top X stage in the Top X view); the number of groups.
  int AddGroup(CGroupedMatches* group);
  int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
  // The preselected group, 1-based; 0 for none.
  void SetPreselectedGroup(int number) { m_preselected = number; }
  int GetPreselectedGroup() const { return m_preselected; }
  void SetFirstPlayerText(std::string text) { m_firstPlayer = std::move(text); }
  const std::string& GetFirstPlayerText() const { return m_firstPlayer; }

  // The players list: "Pos", "Nome", "Società".
  enum Column : int { kPositionColumn, kNameColumn, kClubColumn, kColumnCount };
  static std::vector<CDialogColumn> Columns();
  // The drop-down's items: "Girone #%d" for 1 .. the number of groups; none without a
  // preselected group.
  std::vector<std::string> GroupItems() const;
  // The drop-down's first selection: the preselected group's index, -1 when there is none.
  int InitialGroup() const;
  // The rows of a group's players: position from 1, full display name, note text (the club);
  // none for a group that does not exist.
  std::vector<std::array<std::string, kColumnCount>> PlayerRows(int group) const;

  // "Scambia" with the drop-down's selection and the first selected row (-1 for none): true when
  // the dialog closes. Without a preselected group it closes with both choices -1.
  bool Accept(int group, int player);
  int GetChosenGroup() const { return m_chosenGroup; }
  int GetChosenPlayer() const { return m_chosenPlayer; }

 private:
  std::vector<CGroupedMatches*> m_groups;
  int m_preselected = 0;
  std::string m_firstPlayer;
  int m_chosenGroup = -1;
  int m_chosenPlayer = -1;
};

// ---- The match order of a group ----
// The free editing of a group's match order that the group view and the Top X view share: the
// rules are filled with the group's matches and players under "Girone #number", run (the dialog;
// false: cancelled) and the chosen order applied to the group. 1 the order changed; 0 cancelled
// or unchanged; -1 the players could not be bound to the matches ("Errore interno, impossibile
// utilizzare il pannello di modifica della sequenza degli incontri" said); -2 the group refused
// the order (refusedText said).
class CMatchSwapRules;
int EditMatchOrder(CGroupedMatches& group, int number,
                   const std::function<bool(CMatchSwapRules&)>& run, const char* refusedText);

class CMatchSwapRules {
 public:
  static constexpr const char* kNoMatchText = "E' necessario selezionare un incontro";
  static constexpr const char* kFirstRowText = "Impossibile spostare in su l'incontro";
  static constexpr const char* kLastRowText = "Impossibile spostare in giu' l'incontro";

  struct Record {
    int first = -1;   // index of the first participant among the players
    int second = -1;  // index of the second participant
    CTMatch* match = nullptr;
  };

  void SetCaption(std::string caption) { m_caption = std::move(caption); }
  const std::string& GetCaption() const { return m_caption; }
  // Both do nothing once the dialog is bound.
  void AddMatch(CTMatch* match);
  void AddPlayer(CMember* member);
  // Binds every match to the indexes of its two participants among the players (the last
  // occurrence of a member that stands twice): 1 bound, 0 when a participant is missing.
  int BindPlayers();
  bool IsBound() const { return m_bound; }

  static std::vector<CDialogColumn> Columns();
  int GetRowCount() const { return static_cast<int>(m_records.size()); }
  // Match number, the two 1-based player indexes, the two participants' names.
  std::vector<std::string> RowTexts(int row) const;
  // Moves the selected row (-1 for none) up or down: the row where it now stands, or -1 after
  // the refusal was told.
  int MoveUp(int row);
  int MoveDown(int row);
  // The matches in the current order.
  std::vector<CTMatch*> GetOrder() const;

 private:
  std::string m_caption = "Girone";
  std::vector<CMember*> m_players;
  std::vector<Record> m_records;
  bool m_bound = false;
};

// ---- "Gestione veloce delle assenze nei gironi" ----
class CQuickGAssentiRules {
 public:
  static constexpr const char* kCaption = "Gestione veloce delle assenze nei gironi";
  static constexpr const char* kExcludeText = "Escludi automaticamente assenti dal prossimo turno";
  static constexpr int kMaxPlayers = 12;

  // False when kMaxPlayers players are already held.
  bool AddPlayer(CMember* member, uint8_t absent);
  int GetPlayerCount() const { return static_cast<int>(m_players.size()); }
  static std::vector<CDialogColumn> Columns();
  // "%d" of the row from 1 and the full display name.
  std::vector<std::string> RowTexts(int row) const;
  bool IsAbsent(int row) const;
  // "Conferma": the state of each row's check box (rows beyond the list are ignored, missing
  // rows stay as they were) and the check box of the exclusion.
  void Accept(const std::vector<bool>& checked, bool excludeAbsent);
  // One byte per player in the order added: 1 absent, 0 present.
  const std::vector<uint8_t>& GetAbsentMarks() const { return m_absent; }
  bool GetExcludeAbsent() const { return m_exclude; }
  void SetExcludeAbsent(bool on) { m_exclude = on; }

 private:
  std::vector<CMember*> m_players;
  std::vector<uint8_t> m_absent;
  bool m_exclude = true;
};

// ---- "Esclusione dal turno successivo" ----
class CNTExclusionRules {
 public:
  static constexpr const char* kCaption = "Esclusione dal turno successivo";
  static constexpr const char* kNote =
      "Il giocatore squalificato non contribuisce in nessuna gara ai punti società.";
  static const std::array<const char*, 3> kChoiceTexts;

  // Choice 2 with the disqualified bit, else 1 with the excluded bit, else 0.
  void SetFromFlags(int32_t flags);
  // Set by the caller when the phase has moved past the groups: only a change within the
  // loaded choice's family is then allowed (none, or excluded / disqualified).
  void SetLocked(bool locked) { m_locked = locked; }
  bool IsLocked() const { return m_locked; }
  bool IsChoiceEnabled(int choice) const;
  int GetChoice() const { return m_choice; }
  // False (nothing changes) for a choice outside 0..2 or one the lock disables.
  bool SetChoice(int choice);
  // Choice 0 clears bits 0 and 1, 1 sets bit 0 and clears bit 1, 2 sets both; every other bit is
  // kept. The loaded choice left as it was keeps the flags whole, whatever they hold.
  void ApplyToFlags(int32_t* flags) const;

 private:
  int m_choice = 0;
  int m_loadedChoice = -1;
  bool m_locked = false;
};

// ---- "Sorteggio" ----
class CSorteggioGironeRules {
 public:
  static constexpr const char* kCaption = "Sorteggio";
  static constexpr const char* kText =
      "Imposta il seme che regola il sorteggio del girone\n\n"
      "A numero uguale corrisponde uguale sorteggio a parità di altri fattori.";
  static constexpr const char* kParseErrorText = "Errore nel parsing della stringa.";
  static constexpr int kMaxChars = 10;

  void SetSeed(uint32_t seed) { m_seed = seed; }
  uint32_t GetSeed() const { return m_seed; }
  std::string GetSeedText() const;
  // "Genera": the next value of the program's random generator becomes the seed.
  uint32_t Generate();
  // "Conferma" with the edit's text: true (seed taken) for a decimal number in 0..4294967295;
  // otherwise the refusal is told and the seed stays.
  bool Accept(const std::string& text);
  static std::string RangeErrorText();

 private:
  uint32_t m_seed = 0;
};

// ---- "Modifica Quorum Set" ----
class CSetQurumModRules {
 public:
  static constexpr const char* kCaption = "Modifica Quorum Set";
  static constexpr const char* kNoChoiceText = "Selezionare una delle opzioni";
  static const std::array<const char*, 3> kChoiceTexts;

  // -1 for none.
  void SetChoice(int choice) { m_choice = choice >= 0 && choice < 3 ? choice : -1; }
  int GetChoice() const { return m_choice; }
  // Sets to win of the choice: choice + 2.
  int GetSetsToWin() const { return m_choice + 2; }
  // "Conferma": false after telling that no option is chosen.
  bool Accept() const;

 private:
  int m_choice = -1;
};

// ---- "Quorum Set" ----
class CSetQuroumRules {
 public:
  static constexpr const char* kCaption = "Quorum Set";
  static constexpr const char* kNoSelectionText = "Nessun elemento selezionato";
  static constexpr const char* kLockedOneText = "Questo elemento non puo' essere modificato";
  static constexpr const char* kLockedManyText =
      "Uno o piu' elementi selezionati non sono modificabili";
  static constexpr const char* kUnknownName = "<sconosciuto>";
  static constexpr const char* kInternalErrorText = "Errore interno";

  struct Record {
    int level = 0;
    int setsToWin = 0;
    bool changeable = false;
    std::string name;
  };

  // Reads the levels of the interface (from its first level up to, not including, its level
  // count) that it can report; a level whose sets to win cannot be read is left out.
  void Load(CSetQInterface* quorum);
  static std::vector<CDialogColumn> Columns();
  int GetRowCount() const { return static_cast<int>(m_records.size()); }
  const Record& GetRecord(int row) const { return m_records[static_cast<size_t>(row)]; }
  // "%d/%d" of the sets to win and the best-of total, with " [Bloccato]" when not changeable.
  std::string QuorumText(int row) const;

  // "Modifica" on the selected rows: false after telling why nothing may change; true with the
  // companion dialog's preset (the common choice, -1 when the rows differ).
  bool BeginModify(const std::vector<int>& rows, int* preset) const;
  // The companion dialog confirmed with choice: each row gets sets to win choice + 2.
  void ApplyModify(const std::vector<int>& rows, int choice);
  // "Conferma": writes every level still changeable (the third-place match with the final). A
  // refusal of the interface is reported as an internal error; the dialog closes in any case.
  // The number of levels written.
  int Accept();

 private:
  CSetQInterface* m_quorum = nullptr;
  std::vector<Record> m_records;
};

// The question box with a check box, as the find-a-match command fills it.
struct CCheckPromptRequest {
  std::string title;
  std::string question;
  std::string checkText;
  bool checked = false;
};
struct CCheckPromptAnswer {
  std::string text;
  bool checked = false;
};

// The dialogs the commands open. Each Run... shows its dialog over the filled rules and returns
// true on its affirmative button, the rules then holding what was chosen.
class CGroupDialogs {
 public:
  virtual ~CGroupDialogs() = default;
  virtual bool RunExchange(CExchgRules& rules) = 0;
  virtual bool RunMatchOrder(CMatchSwapRules& rules) = 0;
  virtual bool RunQuickAbsences(CQuickGAssentiRules& rules) = 0;
  virtual bool RunExclusion(CNTExclusionRules& rules) = 0;
  virtual bool RunSeed(CSorteggioGironeRules& rules) = 0;
  // The absence details of a pair's two members: each choice 0 "Presente", 1 "Non presente",
  // 2 "Squalificato"; false when cancelled (or when the pair has not two members to show).
  virtual bool RunPairAbsence(CMember* pair, int* choice1, int* choice2) = 0;
  // The question box with its check box shown; nothing when cancelled.
  virtual std::optional<CCheckPromptAnswer> RunCheckPrompt(const CCheckPromptRequest& request) = 0;
  // One match's table and time ("Incontro #%d"), loaded from the match and the one before it;
  // true when stored after OK.
  virtual bool RunMatchLogistics(CTMatch* /*match*/, const CTMatch* /*previous*/) { return false; }
  // The table assignment over its opened rules: true when a plan was accepted (the matches
  // changed). Default: not shown.
  virtual bool RunMatchAssign(CMatchAssignRules& /*rules*/) { return false; }
};

}  // namespace qorn
