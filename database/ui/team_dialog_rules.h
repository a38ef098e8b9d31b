// The rules of the pair and team dialog and of the components panel, without windows: the
// fields of a pair or team with their load, store and checks; the rows of the components of the
// pair or team shown, and what the panel's three buttons ask and change.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "database/ui/club_choice.h"
#include "model/gara.h"

namespace qorn {

class CLeader;
class CMember;
class CQornDoc;

// ---- "Doppio o squadra" ----

inline constexpr const char* kSquadraCaption = "Doppio o squadra";
inline constexpr size_t kTeamNameMax = 100;
inline constexpr const char* kTeamNameCharsText =
    "Il campo \"Nome\" contiene caratteri non ammessi";

struct CSquadraFields {
  std::string name;
  int clubIndex = 0;  // into the club list; -1: the loaded pair or team keeps its club
  int32_t feeCents = 0;
  int64_t dbid = 0;  // unsigned 32-bit
};

class CSquadraRules {
 public:
  // ---- Settings, before the dialog runs ----
  bool hideFee = false;
  bool clubChoiceEnabled = true;
  void SetRegistry(CSocieta* registry) { clubs_.SetRegistry(registry); }
  CClubChoice& Clubs() { return clubs_; }

  CSquadraFields& Fields() { return fields_; }
  const CSquadraFields& Fields() const { return fields_; }

  // Name (the pair's or team's own), DBID and club of the member: 1. A club the list does not
  // hold is kept as it is (nothing selected).
  int LoadFromMember(const CMember* member);
  // Selects that club (the list filled first); a club not listed leaves the choice unchanged.
  void SelectClub(int32_t clubId);
  // The person picked an item of the club combo (-1: none).
  void PickClub(int index) { fields_.clubIndex = clubs_.Contains(index) ? index : -1; }
  // The fee shown, taken to the cent (0 outside [0, 1000)).
  void SetFee(double amount);
  double GetFee() const { return fields_.feeCents * 0.01; }

  // "Conferma": the message of a name with a forbidden character, else nothing (an empty name
  // is accepted).
  std::optional<std::string> CheckConfirm() const;
  // Writes name (second name cleared), unique id and club into the member: 1. A listed club
  // gives club id and region; a loaded club that was not listed stays; otherwise club id 0 and
  // the region unchanged.
  int StoreToMember(CMember* member) const;

 private:
  CSquadraFields fields_;
  CClubChoice clubs_;
  bool keepsClub_ = false;
};

// ---- Components panel ----

// The components list: "ID", "Giocatore", "Punti", "NS" (the bib number), "Settore",
// "Categoria".
enum ComponentListColumn : int {
  kComponentPositionColumn,
  kComponentNameColumn,
  kComponentPointsColumn,
  kComponentBibColumn,
  kComponentSectorColumn,
  kComponentCategoryColumn,
  kComponentColumnCount
};
struct CComponentColumn {
  const char* title;
  int width;
  bool rightAligned;
};
extern const CComponentColumn kComponentColumns[kComponentColumnCount];

// The cells of the component at 0-based position index of a pair or team of the competition.
std::vector<std::string> ComponentRowTexts(const CMember& component, int index, const CGara* gara);
// Its icon: 146 for sex code 1, else 148.
int ComponentIconId(const CMember& component);

inline constexpr const char* kNoCompetitionText = "Non e' stata definita alcuna gara";
inline constexpr const char* kNoViolationFormat =
    "Nessuna violazione di contesto da segnalare per il doppio \"%s\"";
inline constexpr const char* kNothingSelectedText = "Nessun giocatore/squadra selezionate";
inline constexpr const char* kOneAtATimeText =
    "E' possibile visualizzare i dettagli di un solo giocatore/squadra per volta";
inline constexpr const char* kEntriesClosedText = "La fase iscrizioni è terminata";
inline constexpr const char* kInternalErrorText =
    "Impossibile eseguire l'operazione; errore interno";

// The view-update hint of the panel's removals.
inline constexpr int kComponentsRemovedHint = 1;

// What the panel does, on the document whose current competition it works in.
class CComponentsPanelRules {
 public:
  explicit CComponentsPanelRules(CQornDoc* doc) : doc_(doc) {}

  // The competition and pair or team shown (a single player shows nothing).
  void Show(CGara* gara, CMember* pair);
  CGara* GetGara() const { return gara_; }
  CLeader* GetPair() const { return pair_; }
  // The components of the pair or team shown, in component order.
  std::vector<CMember*> Components() const;

  // "Controlla": the entry checks of the pair or team in the current competition; the warnings
  // go to showWarnings (the warnings dialog in view mode), or an information box says there
  // are none.
  using ShowWarnings =
      std::function<void(const CGara* gara, const CMember* pair, const CEntryWarningList&)>;
  void CheckPair(const ShowWarnings& showWarnings) const;

  // "Dettagli giocatore": the component of the only selected row; null after the message.
  CMember* ComponentForDetails(const std::vector<int>& selectedRows) const;
  // After the card wrote into the component: when the bib number changed and collides with
  // another member of the competition, asks; "No" gives the old number back (false). Else the
  // document is marked modified and the row must be rewritten (true). False when unchanged.
  bool AfterComponentCard(CMember* component, int oldBib);
  // The collision question for the member that already has the bib number.
  std::string BibCollisionQuestion(int bib, const CMember* other) const;

  // "Elimina giocatore": asks, then removes the components of the selected rows, last selected
  // first. The rows whose component was removed, in that order. After the question the views
  // get the hint and the document is marked modified, whatever was removed.
  std::vector<int> RemoveComponents(const std::vector<int>& selectedRows);
  // One component out of the pair or team shown; false after the refusal's message.
  bool RemoveComponent(CMember* component);

 private:
  CQornDoc* doc_;
  CGara* gara_ = nullptr;
  CLeader* pair_ = nullptr;
};

}  // namespace qorn
