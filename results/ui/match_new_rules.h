// The rules of the result dialog of a single or doubles match ("Esito incontro"): the working
// copy, the typed sets and their checks, absences and retirements, the upset question, the game
// kind, the point-by-point scoring of the live panel and what "Conferma" writes. The window
// (results/match_new.h) only moves values between these rules and its controls; tests drive the
// rules through the scripted prompter.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/match.h"
#include "ui/colors.h"

namespace qorn {

class CMatchDADRules;

// Messages and questions of the dialog.
inline constexpr const char* kSetIncompleteFormat = "Il set #%d ha un punteggio incompleto";
inline constexpr const char* kSetInvalidFormat = "Il set #%d ha un punteggio non valido";
inline constexpr const char* kSetTooManyFormat = "Il set #%d è di troppo";
inline constexpr const char* kDoubleAbsenceText =
    "In questa fase non puo' essere accettata una doppia assenza. "
    "Deve essere necessariamente battezzato un vincitore";
inline constexpr const char* kTopXDoubleAbsenceText =
    "In questo fase della gara non è possibile accettare "
    "due assenze che non siano entrambe per squalifica";
inline constexpr const char* kTooFewSetsText =
    "Vi sono meno set del necessario, il risultato della partita è incompleto";
inline constexpr const char* kRetiredWinner1Text =
    "Il giocatore #1 si è ritirato e non può dunque aver vinto la partita";
inline constexpr const char* kRetiredWinner2Text =
    "Il giocatore #2 si è ritirato e non può dunque aver vinto la partita";
inline constexpr const char* kDropLiveScoreQuestion =
    "Si è scelto di passare alla modalità statica, ma c'e' un live score impostato. "
    "Se si prosegue confermando questo incontro, i dati relativi al live score verrano eliminati. "
    "In alternativa "
    "e' possibile premere il tasto LS, eliminare il punteggio attuale e confermare il live score."
    "\n\nConfermare il punteggio attuale ed eliminanre il live score?";
inline constexpr const char* kUpsetQuestionFormat =
    "Il vincitore ha in classifica %d punti in meno del giocatore sconfitto.\n"
    "Si desidera confermare il risultato ?\n\n"
    "Nota: per disabilitare questo controllo, utilizzare il menu' "
    "\"Modifica/Preferenze/Opzioni\".";
inline constexpr const char* kBestOfAdjustedText =
    "Il punteggio è stato aggiustato a causa del cambio del numero di set";
inline constexpr const char* kKindAdjustedText =
    "Punteggio aggiustato a causa del cambio di impostazioni dell'incontro";
inline constexpr const char* kLiveCompletedText =
    "Incontro livescore completato assegnando i punti rimanenti al non ritirato";
inline constexpr const char* kCompleteRetiredQuestion =
    "Completare automaticamente lo score assegnando la vincita al non ritirato?";
inline constexpr const char* kUserStoppedText = "Operazione interrotta dall'utente";
inline constexpr const char* kNoPartialText =
    "Non è possibile accettare risultati parziali se uno o più giocatori sono assenti o ritirati";
inline constexpr const char* kInvalidResultText = "Risultato non valido";
inline constexpr const char* kMatchOverText = "Partita terminata";
inline constexpr const char* kInvalidOperationText = "Operazione non valida";
inline constexpr const char* kNotStartedText = "Partita non iniziata";
// The hints of "LS": what it does, and where live scoring is switched on while it is off.
inline constexpr const char* kLiveToggleHint = "Punteggio punto per punto (Live Score)";
inline constexpr const char* kLiveToggleOffHint =
    "Live Score non attivo per questa manifestazione: si attiva con \"Manifestazione\", pagina "
    "\"Live Score\", \"Attiva l'uso dei LiveScore in questa manifestazione\"";
inline constexpr const char* kRetiredExplanation =
    "Con questa impostazione (\"Ritirato\") il programma considera che la partita è iniziata ma "
    "che per qualche ragione "
    "il giocatore non l'ha potuta portare a termine. Dal momento del ritiro in poi, i punti "
    "vengono assegnati all'altro "
    "giocatore e pertanto il programma si aspetta comunque un risultato valido, vincente per il "
    "giocatore che non si e' "
    "ritirato.\n"
    "Solo uno dei due giocatori puo' ritirarsi da una partita. "
    "Se la partita invece non ha avuto luogo perche' uno o entrambi i giocatori non erano "
    "presenti, "
    "allora questa non e' l'impostazione corretta da utilizzare.";
inline constexpr const char* kAbsentExplanation =
    "Con questa impostazione (\"Assente\") il programma considera che la partita non e' mai "
    "iniziata perche' uno o entrambi i giocatori "
    "non si sono presentati. Per questa ragione, se almeno uno dei giocatori e' assente, il "
    "programma non accetta "
    "alcun risultato per la partita.";

inline constexpr int kSetRows = 7;
inline constexpr int kMaxNoteLength = 0x4000;
// The colours of the set fields.
inline constexpr ColorRef kDecidingSetColour = MakeColorRef(224, 224, 0);
inline constexpr ColorRef kUnusedSetColour = MakeColorRef(192, 192, 192);
inline constexpr ColorRef kSetColour = MakeColorRef(255, 255, 255);

// Whether a match may end without a winner (no winner is required by its phase).
bool IsWinnerOptional(const CTMatch& match);

// What the window shows of the controls that the rules enable.
struct CMatchNewEnablers {
  bool outcome[2][3] = {{true, true, true}, {true, true, true}};
  bool bestOf = true;
  bool validate = true;
  int setRows = 6;  // the first rows enabled; the others disabled and empty
  bool absenceButton[2] = {false, false};
};

// The point buttons of the live panel.
struct CLiveButtons {
  enum Layout { kFullWidth, kHalves, kThree };
  Layout layout = kFullWidth;
  std::string p1Label = "WarmUp";
  std::string p2Label = "P2";
  bool p1Enabled = true;
  bool p2Shown = false;
  bool bkShown = false;
  bool bkEnabled = false;
};

class CMatchNewRules {
 public:
  CMatchNewRules();

  // ---- Settings of the caller (before LoadFromMatch) ----
  void SetTopXStage(bool on) { m_topXStage = on; }
  void SetScoreWarning(bool on, int32_t threshold) {
    m_warnOn = on;
    m_warnThreshold = threshold;
  }
  void SetAbsenceAllowed(bool on) { m_absenceAllowed = on; }
  bool IsAbsenceAllowed() const { return m_absenceAllowed; }
  void SetNoPositionPersistence(bool on) { m_noPersistence = on; }
  bool IsPositionPersistent() const { return !m_noPersistence; }
  void SetValidationLocked(bool on) { m_validationLocked = on; }
  void SetNumberOffset(int32_t offset) { m_numberOffset = offset; }
  void SetEmptySideTexts(const std::string& side1, const std::string& side2) {
    m_emptySide[0] = side1;
    m_emptySide[1] = side2;
  }

  // ---- Loading and storing ----
  // 0 for a null match; else the working copy and the fields, 1.
  int LoadFromMatch(const CTMatch* match);
  // The whole working copy into target; 1 (0 for a null target).
  int StoreToMatch(CTMatch* target) const;
  // The name of a side: the pair or team name, or the player (" / " and the partner's name).
  std::string GetSideText(int side) const;
  // "Dettagli partita #%d" with the number plus the offset, and " (caption)".
  std::string GetTitle(const std::string& caption) const;
  const CTMatch& WorkingCopy() const { return m_work; }
  CTMatch& WorkingCopy() { return m_work; }

  // ---- Fields ----
  std::string& SetText(int row, int side) { return m_sets[static_cast<size_t>(row)][side & 1]; }
  const std::string& GetSetText(int row, int side) const {
    return m_sets[static_cast<size_t>(row)][side & 1];
  }
  int GetBestOf() const { return m_bestOf; }
  int GetSetsToWin() const { return m_bestOf + 2; }
  // The value of the side's outcome radios; a stored value the radios cannot show (not 0..2)
  // stays as it was until the person picks a radio.
  int GetOutcome(int side) const { return m_outcome[side & 1]; }
  bool IsValidateChecked() const { return m_validate; }
  void SetNoteText(const std::string& note) { m_note = note.substr(0, kMaxNoteLength); }
  const std::string& GetNoteText() const { return m_note; }
  const std::string& GetSetsWonText(int side) const { return m_setsWonText[side & 1]; }
  const CMatchNewEnablers& Enablers() const { return m_enablers; }
  ColorRef GetRowColour(int row) const;

  // ---- Commands of the controls ----
  // After every change of best-of, outcome or "Convalida incontro".
  void UpdateControls();
  void OnBestOfChanged(int index);
  void OnOutcome(int side, int value);
  void OnValidateToggled(bool checked);
  // A set field was left.
  void RefreshSetsWon();
  // Each explanation at most once per dialog.
  void ExplainOutcome(int value);

  // ---- Sets and validation ----
  // 1 the rows give a valid list (its sets appended to list), 0 with the message.
  int ParseSets(std::vector<CSetScore>& list, std::string& message) const;
  // Above 0 accepted, 0 refused with the message; may ask the person (live score).
  int Validate(std::string& message);
  int ValidateStatic(std::string& message);
  int ValidateLive(std::string& message);
  // Outcomes, sets, sets to win and note into the working copy.
  void ApplyToWorkingCopy(const std::vector<CSetScore>& list);
  // "Conferma": true when the dialog may close (the working copy holds the result); false keeps
  // it open (every refusal has been shown).
  bool Confirm();
  bool ConfirmUpset();

  // ---- Absence details ----
  bool CanDetailAbsence(int side) const;
  void DefaultAbsenceMask(int side);
  // Presets the details dialog's rules for the side; false when it cannot be shown.
  bool PrepareAbsenceDetails(int side, CMatchDADRules& details) const;
  // After its "Conferma": the side's mask from the two choices.
  void ApplyAbsenceDetails(int side, const CMatchDADRules& details);

  // ---- "Avanzate" ----
  int GetGameKind() const { return m_work.GetGameKind(); }
  // The chosen kind (-1 none: nothing changes).
  void ApplyGameKind(int kind);

  // ---- Live scoring ----
  // "LS" is enabled when the meeting has live scoring or the match is already scored live.
  bool IsLiveToggleEnabled() const;
  bool IsLiveMode() const { return m_liveMode; }
  void ToggleLive();
  // "P1" (side 0), "P2" (side 1), "BK", "<--": false when refused (the message shown).
  bool PressPoint(int side);
  bool PressBreak();
  bool PressUndo();
  // After the panel "Adv." closed, and after every command.
  void RefreshLiveScore();
  const std::string& GetEventCountText() const { return m_eventCount; }
  int GetStripCells() const { return 2 * GetSetsToWin() - 1; }
  // 0 not played, 1 being played, 2 won by side 1, 3 won by side 2.
  int GetGameState(int game) const { return static_cast<int>((m_gameStates >> (2 * game)) & 3u); }
  const CLiveButtons& LiveButtons() const { return m_buttons; }

 private:
  void EnableSetRows(int rows);
  void SaveRestoreSetTexts(bool save);
  void UpdateLiveButtons(int phase);
  CLiveScoreFormat CurrentFormat() const;

  CTMatch m_work;
  bool m_loaded = false;
  std::string m_sideText[2];
  std::string m_emptySide[2];
  std::array<std::array<std::string, 2>, kSetRows> m_sets;
  std::array<std::array<std::string, 2>, kSetRows> m_savedSets;
  int m_bestOf = 1;
  int m_outcome[2] = {0, 0};
  bool m_validate = true;
  std::string m_note;
  std::string m_setsWonText[2] = {"-", "-"};
  CMatchNewEnablers m_enablers;
  bool m_liveMode = false;
  bool m_absenceAllowed = true;
  bool m_noPersistence = false;
  bool m_validationLocked = false;
  int32_t m_numberOffset = 0;
  int m_explained[3] = {0, 0, 0};
  bool m_topXStage = false;
  bool m_warnOn = false;
  int32_t m_warnThreshold = 0;
  // A partial live score whose retirement the person asked to complete.
  bool m_completeRetired = false;
  // Live panel.
  std::string m_eventCount = "0";
  uint32_t m_gameStates = 0;
  bool m_bkAllowed = false;
  CLiveButtons m_buttons;
};

}  // namespace qorn
