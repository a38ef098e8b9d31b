// The rules of the player card, without windows: its settings, the fields it shows and edits, how
// they are loaded from a player and written back, and the checks of "Conferma". The card
// (database/ui/player_card.h) moves the fields in and out of its controls.
//
// Writing back never changes a player partially: everything is checked first. A club that the
// person did not pick is never written: a player whose club is not in the registry's list (or
// a card without a club list) keeps club, region and province. A read-only card writes back only
// what it lets the person edit (bib number and mark flag). A card that does not show the bib
// (a database player's) neither checks nor writes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/ui/club_choice.h"

namespace qorn {

class CMember;

inline constexpr const char* kPlayerCardCaption = "Dettagli giocatore";
inline constexpr size_t kPlayerFirstNameMax = 100;
inline constexpr size_t kPlayerBirthDateMax = 10;
inline constexpr int kBibMax = 10000;

// Bib modes: hidden, shown read-only, editable.
inline constexpr int kBibHidden = 0;
inline constexpr int kBibReadOnly = 1;
inline constexpr int kBibEditable = 2;

// The fields of the card.
struct CPlayerCardFields {
  std::string firstName;
  std::string surname;
  int64_t cardNumber = 0;  // unsigned 32-bit
  int32_t nationalPoints = 0;
  int nationalCategoryIndex = 0;
  int32_t regionalPoints = 0;
  int regionalCategoryIndex = 0;
  int sexIndex = 0;          // "Maschile", "Femminile"
  std::string birthDate;     // "dd/mm/yyyy"
  int nationalityIndex = 0;  // "Italiano", "Straniero"
  int sectorIndex = 0;
  int clubIndex = 0;  // into the club list; -1: the player keeps the club it has
  int32_t bibNumber = 0;
  int32_t feeCents = 0;
  int64_t playerId = 0;  // unsigned 32-bit
  bool mark = false;
};

const std::vector<std::string>& SexItems();
const std::vector<std::string>& NationalityItems();
const std::vector<std::string>& SectorChoiceItems();
// The long names of the categories at the order indexes 0 to CategoryCount() - 2.
std::vector<std::string> CategoryItems();
// Whether a sector choice is one of those no longer supported (B, D, E).
bool IsRetiredSectorChoice(int index);

class CPlayerCardRules {
 public:
  CPlayerCardRules();

  // ---- Settings, before the card runs ----
  bool hideFee = false;
  bool readOnly = false;
  int bibMode = kBibEditable;
  void SetRegistry(CSocieta* registry) { clubs_.SetRegistry(registry); }
  CClubChoice& Clubs() { return clubs_; }

  CPlayerCardFields& Fields() { return fields_; }
  const CPlayerCardFields& Fields() const { return fields_; }

  // 0 for null, -1 for a pair or team, else fills the fields from the player: 1.
  int LoadFromPlayer(const CMember* player);
  // Selects that club in the list (filled first); a club not listed keeps the current choice.
  void SelectClub(int32_t clubId);
  // A card for a player not yet in the database: every field at its start, the player id given,
  // and that club chosen (the list's first where the list does not hold it), so that the player
  // is never stored without a club of the registry.
  void StartNewPlayer(int32_t playerId, int32_t clubId);
  // The person picked an item of the club combo (-1: none).
  void PickClub(int index) { fields_.clubIndex = clubs_.Contains(index) ? index : -1; }
  // The fee shown, taken to the cent (0 for an amount outside [0, 1000)).
  void SetFee(double amount);
  double GetFee() const { return fields_.feeCents * 0.01; }

  // "Conferma": the first refusal's message, or nothing when the card may close.
  std::optional<std::string> CheckConfirm() const;
  // After CheckConfirm let the card close: kDateRoundTripText when the birth date, read, written
  // back and read again, does not give the same day (the card still closes); else nothing.
  std::optional<std::string> CheckDateRoundTrip() const;
  // The day written as the card shows it and read back gives the same day.
  static bool DateRoundTripHolds(int day);
  // 0 for null, -1 for a pair or team, -2 when the fields do not pass CheckConfirm (nothing
  // written); else writes the fields back and returns 1.
  int StoreToPlayer(CMember* player) const;

  // The card is a pure viewer: a single "Conferma" button that closes it.
  bool IsViewer() const { return readOnly && bibMode < kBibEditable; }
  // Which points and category may be edited: the national ones while the national ranking is
  // active, the regional ones otherwise (and none on a read-only card).
  bool NationalRankingEditable() const;
  bool RegionalRankingEditable() const;

 private:
  CPlayerCardFields fields_;
  CClubChoice clubs_;
};

// ---- Typed numbers ----
// Each refusal names its field and its own range. Points a person types lie from 0 to
// kPlayerPointsMax; what the card holds already (a stored value, whatever it is) is kept as it is.
inline constexpr int32_t kPlayerPointsMax = 999999;
inline constexpr int64_t kPlayerCardNumberMax = 4294967295;  // unsigned 32-bit
std::string CardNumberRangeText();
std::string PointsRangeText(bool national);  // "Dati nazionali" or "Dati regionali"
std::string CardFeeRangeText();              // "Quota iscrizione", the entry fee's range
// A typed card number: a whole number from 0 to kPlayerCardNumberMax.
bool ReadCardNumberText(const std::string& text, int64_t* number);
// Typed points: a whole number from 0 to kPlayerPointsMax, or the points held (unchanged).
bool ReadPointsText(const std::string& text, int32_t held, int32_t* points);
// A typed bib number: a whole number of an int; "Conferma" then checks it against 1..kBibMax.
// Anything else is refused with kBibRangeText as well.
bool ReadBibText(const std::string& text, int32_t* bib);

// Messages of "Conferma".
inline constexpr const char* kRetiredSectorText = "Questo settore non è più supportato";
inline constexpr const char* kBibRangeText = "Digitare un numero di schiena compreso fra 1 e 10000";
inline constexpr const char* kFirstNameEmptyText = "Il campo \"Nome\" non può essere vuoto";
inline constexpr const char* kFirstNameCharsText =
    "Il campo \"Nome\" contiene caratteri non ammessi";
inline constexpr const char* kSurnameEmptyText = "Il campo \"Cognome\" non può essere vuoto";
inline constexpr const char* kSurnameCharsText =
    "Il campo \"Cognome\" contiene caratteri non ammessi";
inline constexpr const char* kBirthDateInvalidText =
    "Campo data non valido (formato atteso: dd/mm/aaaa)";
inline constexpr const char* kDateRoundTripText = "Errore interno nelle date";
inline constexpr const char* kBirthDateBoundsText =
    "Campo data fuori dai limiti consentiti (oppure orologio di sistema non regolato)\n";

}  // namespace qorn
