// The document's commands that set a meeting up and exercise it: the draw of the selected
// competition ("Creazione tabellone", also from a placement file), the fake competitions and
// entries of "Simulazione", the repeated draw test, the full simulation of a competition and
// the small developer commands. They ask and tell through the prompter; what needs a window of
// its own (the draw's progress dialog, the constraint check list, the flexible-groups choice)
// comes through CSetupHost, so that the commands run and are tested without a screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engines/group_sizes.h"
#include "setup/ui/draw_gauge_rules.h"

namespace qorn {

class CFindTerms;
class CGara;
class CMember;
class CQornDoc;
class CSocieta;
class CTMatch;

// The texts of the commands.
extern const char* const kUnfinishedPrerequisitesHead;
extern const char* const kUnfinishedPrerequisitesTail;
extern const char* const kCreateDrawQuestion;
extern const char* const kNoAnticipationQuestion;
extern const char* const kTtxQuestion;
inline constexpr const char* kFlexibleGroupsRefusedText =
    "Impossibile usare i round flessibili. Disattivare l'opzione";
inline constexpr const char* kDrawRefusedFormat =
    "La procedura di creazione del tabellone è fallita: %s";
inline constexpr const char* kDrawFailedFormat = "Errore durante la creazione del tabellone: %s";
extern const char* const kGroupSizeNoticeFormat;
extern const char* const kNoFederationTableText;
inline constexpr const char* kDirectEntrantsFormat =
    "I primi %d giocatori (in ordine di punti) non sono stati inseriti nei gironi perche' "
    "passano direttamente al 2' turno.";
inline constexpr const char* kGroupLayoutFilter = "Tabellone gironi (*.csv)|*.csv||";
extern const char* const kFakeMeetingQuestion;
inline constexpr const char* kFakeCompetitionErrorFormat =
    "Errore durante la creazione di \"%s\"\n";
inline constexpr const char* kTooManyCompetitionsFormat =
    "Il numero totale di gare consentito e' %d";
inline constexpr const char* kUnknownTypeText = "Tipo gara ignoto !";
inline constexpr const char* kUnsupportedSimulationText =
    "La simulazione di questo tipo di gara non e' supportata";
inline constexpr const char* kInvalidCountText = "Numero di giocatori non valido";
inline constexpr const char* kRollingTitle = "Test rolling tournament";
inline constexpr const char* kInvalidCyclesText = "Numero di cicli non valido";
inline constexpr const char* kCannotContinueText = "Impossibile continuare...";
inline constexpr const char* kRollingDoneText = "Test completato con successo";
inline constexpr const char* kFullSimulationQuestion =
    "Procedere con simulazione dell'intera gara?";
inline constexpr const char* kRetiredText = "Non piu' utilizzato";
inline constexpr const char* kSinglesOnlyText = "Disponibile solo per gare di singolo";
inline constexpr const char* kSaveErrorText = "Errore nel salvataggio dati";
// The largest number of competitions of a meeting.
inline constexpr int kMaxMeetingCompetitions = 255;

// View hints the commands send.
inline constexpr int kHintCompetitionsChanged = 3;
inline constexpr int kHintSimulated = 0x4CA;

// What the commands need of the windows. The defaults work without a screen: the draw runs at
// once on the calling thread, the constraint list and the flexible-groups choice are cancelled.
class CSetupHost {
 public:
  virtual ~CSetupHost() = default;
  // Runs the draw's progress dialog over rules (modal; the step runs on a worker thread).
  virtual void RunDrawGauge(CDrawGaugeRules& rules);
  // The draw constraints' check list: the mask of the unchecked items, nothing on "Annulla".
  virtual std::optional<uint32_t> ChooseConstraints(
      const std::string& title, const std::vector<std::pair<std::string, bool>>& items);
  // The group composition of a competition with flexible groups: the number of groups chosen
  // among the compositions (groups of size and size - 1), nothing when cancelled.
  virtual std::optional<int> ChooseFlexibleGroups(int groupSize, int entrants, int chosen,
                                                  const std::vector<CGroupComposition>& list);
  // The search dialog over terms: true after OK (terms then holds what was chosen).
  virtual bool RunFindDialog(CFindTerms& terms);
  // The quick find of a club over the registry (developer test; the choice is not used).
  virtual void RunClubQuickFind(const CSocieta& clubs);
  // The result dialog over match: true after "Conferma", with the result stored into match.
  // Without a screen: false, nothing changes.
  virtual bool RunResultEntry(CTMatch& match);
};

class CSetupCommands {
 public:
  // host may be null: the defaults of CSetupHost.
  CSetupCommands(CQornDoc& doc, CSetupHost* host);

  // ---- The draw ----
  void OnCreateDraw() { CreateDraw(std::string()); }
  void OnCreateDrawFromCsv();
  // Every question and check, the format object, the build under the progress dialog, the
  // notices; placementPath empty for the format's own placement.
  void CreateDraw(const std::string& placementPath);

  // ---- Fake data ----
  // Each returns the entries made, or -1 when it gave up.
  int AddFakeSingles(CGara& gara, int sex, int limit);
  int AddFakePairs(CGara& gara, int sex1, int sex2, int count);
  // Teams of men (sex 1) or of women (2), of any players for another code.
  int AddFakeTeams(CGara& gara, int sex, int size, int count);
  void OnFakeMeeting();
  // As many competitions as asked, each of a type whose code no competition of the meeting has
  // (the meeting would refuse a second one of a code), while such types remain.
  void OnFakeCompetitions();
  void OnFakeEntries();

  // ---- Developer commands ----
  void OnTestRollingDraw();
  void OnFullSimulation();
  void OnRetiredCommand();
  void OnOpenLogFolder();
  void OnDumpEntries();
  void OnTestGroupMatches();
  void OnTestFindDialog();
  void OnTestClubQuickFind();
  // "Prova inserimento match": the result dialog over a new match between "Player 1" and
  // "Player 2"; everything is thrown away afterwards. The match's result text after
  // "Conferma", else empty.
  std::string OnTestMatchEntry();

 private:
  // The players of the database that fake entries are drawn from, of the sex (0 any).
  std::vector<CMember*> Candidates(int sex) const;
  // Runs the gauge for a format just created; false when the constraint question was cancelled
  // (the format object is then removed).
  bool RunGauge(CGara& gara, CDrawGaugeRules& rules, const std::string& title);
  void Refresh(int hint);

  CQornDoc& doc_;
  CSetupHost defaultHost_;
  CSetupHost* host_;
};

}  // namespace qorn
