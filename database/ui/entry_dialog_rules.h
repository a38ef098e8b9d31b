// The rules of the small dialogs around the entries of a competition, without windows: the entry
// fee and its one bound, the warnings of the entry checks and the header of the warnings dialog,
// the disciplinary state of an entry, the table of age sectors and the choice of a placeholder.
// The dialogs (database/ui/entry_dialogs.h) move these values in and out of their controls.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/gara.h"

namespace qorn {

class CMember;

// ---- Entry fee ----

// Every entry fee the person types lies in [0, 1000) currency units and is kept in whole cents,
// rounded to the nearest cent (8.20 -> 820), as the entry record stores it.
inline constexpr int32_t kEntryFeeLimitCents = 100000;
// The cents of an amount within the bound; false, cents unchanged, for any other value (negative,
// 1000 or more once rounded, not a number).
bool EntryFeeToCents(double amount, int32_t* cents);
// The same for a typed text (a number with a decimal point, blanks around it allowed).
bool ParseEntryFee(const std::string& text, int32_t* cents);
// "Inserire un valore compreso fra 0 e 999.99": the message of a refused fee.
std::string EntryFeeRangeMessage();
// The text of a fee in the edits: "%.2f" of the cents as currency units.
std::string FormatEntryFee(int32_t cents);

// ---- Warnings of the entry checks ----

inline constexpr const char* kWarnDlgCaption = "Rilevati possibil conflitti";
inline constexpr const char* kWarnDlgNotice =
    "Il programma ha rilevato alcuni potenziali problemi che vale la pena portare all'attenzione "
    "dell'utente.";

// The warnings list: "#", "Messaggio".
enum WarnListColumn : int { kWarnNumberColumn, kWarnTextColumn };
// One row of the warnings list: "%d" of its 1-based number, the text and the icon of its
// severity (179 blocking, 180 note, 178 anything else).
struct CWarnRow {
  std::string number;
  std::string text;
  int icon = 0;
  bool operator==(const CWarnRow&) const = default;
};
std::vector<CWarnRow> BuildWarningRows(const CEntryWarningList& warnings);
// Whether "Iscrivi" may be pressed: no warning is blocking.
bool AllowsEntering(const CEntryWarningList& warnings);

// The texts above the list. The player's fields are filled for a single player only, the
// competition's when a competition is given.
struct CWarnHeader {
  std::string name;      // "Cognome e nome"
  std::string category;  // "Categoria"
  std::string sector;    // "Settore": "%s (età %d)"
  std::string type;      // "Caratteristiche gara"
  std::string sigla;     // "Sigla"
  std::string date;      // "Data"
  bool operator==(const CWarnHeader&) const = default;
};
CWarnHeader BuildWarnHeader(const CMember* member, const CGara* gara);

// How the warnings dialog was closed: "Annulla" (or "Chiudi"), "Iscrivi", "Non iscrivere".
enum class CWarnOutcome { kCancel, kEnter, kDontEnter };

// ---- Sanctions ----

inline constexpr int32_t kSanctionNone = 0;
inline constexpr int32_t kSanctionAbsence = 1;
inline constexpr int32_t kSanctionDiscipline = 2;
inline constexpr int32_t kSanctionOther = 0x7FFF;
inline constexpr const char* kSanctionsCaption = "Sanzioni Disciplinari";

// "Assenza/rinuncia ingiustificata", "Problemi disciplinari", "Altro" (always the last).
const std::vector<std::string>& SanctionReasonItems();

// The disciplinary state of one entry as the dialog edits it. A stored code that has no reason
// item is kept as it is unless the person picks a reason or declares the player in order.
class CSanctionState {
 public:
  // From the entry: code 0 is "in order" (notes dropped); any other code "disqualified" with the
  // given notes. The caption becomes the member's full display name (empty for null).
  void Load(const CMember* member, int32_t code, const std::string& notes);
  // The code and notes to write into the entry: 0 and empty notes in order, else the reason's
  // code and the notes.
  void Store(int32_t* code, std::string* notes) const;

  // 0 in order, 1 disqualified, -1 before Load.
  int GetState() const { return state_; }
  // Switches the state; in order empties the notes at once.
  void SetState(int state);
  // The reason item shown: 0..2, or -1 for a stored code without an item.
  int GetReasonIndex() const;
  // The person picked a reason item (ignored outside the items).
  void SelectReason(int index);
  // Whether the reason and the notes may be edited (disqualified only).
  bool ReasonEnabled() const { return state_ == 1; }
  const std::string& GetNotes() const { return notes_; }
  void SetNotes(const std::string& notes);
  const std::string& GetCaption() const { return caption_; }

 private:
  int state_ = -1;
  int32_t code_ = kSanctionAbsence;  // the code of the disqualification shown
  std::string notes_;
  std::string caption_;
};

// ---- Fee of the selected entries ----

inline constexpr const char* kNewFeeCaption = "Cambio quota iscrizione";
inline constexpr const char* kNewFeeLabel =
    "Inserire nuova quota da assegnare ai giocatori selezionati (in euro)";

// ---- Table of age sectors ----

inline constexpr const char* kSectorTableCaption = "Tabella settori giocatori";
inline constexpr int kSectorTableSpan = 36526;

// The sectors list: "#", "Settore", "dal", "al".
enum SectorListColumn : int {
  kSectorNumberColumn,
  kSectorNameColumn,
  kSectorFromColumn,
  kSectorToColumn
};
struct CSectorRow {
  std::string number;
  std::string name;  // first letter upper case
  std::string from;  // "dd/mm/yyyy"
  std::string to;
  bool operator==(const CSectorRow&) const = default;
};
// "Data di riferimento: %s".
std::string SectorTableCaption(int referenceDay);
// One row per sector met by the birth days from the reference day back kSectorTableSpan days,
// in ascending sector id.
std::vector<CSectorRow> BuildSectorRows(int referenceDay);

// ---- Placeholder to replace ----

inline constexpr const char* kPlaceholderCaption = "Sostituzione/ripristino segnaposto";
inline constexpr size_t kPlaceholderPlayerTextMax = 255;

// The choice of the placeholder entry that a database player replaces.
class CPlaceholderChoice {
 public:
  // (entry index, placeholder member) pairs, as CIscritti::ListByKind gives them.
  void SetPlaceholders(std::vector<std::pair<int, CMember*>> list);
  const std::vector<std::pair<int, CMember*>>& GetPlaceholders() const { return list_; }
  // The combo's items: the full display names in list order.
  std::vector<std::string> Items() const;
  // The item selected when the dialog opens: 0, or -1 with no placeholder.
  int InitialSelection() const { return list_.empty() ? -1 : 0; }
  // OK with the combo's selection: the chosen index (-1 for none or out of the list).
  void Confirm(int selection);
  int GetChosen() const { return chosen_; }

 private:
  std::vector<std::pair<int, CMember*>> list_;
  int chosen_ = -1;
};

}  // namespace qorn
