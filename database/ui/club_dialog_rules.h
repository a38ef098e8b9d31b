// The rules of the two club dialogs, without a window: the club dialog ("Nuova società" /
// "Modifica società"), which checks a club's name, kind, region, province and nation and then
// adds it to the clubs registry or updates it there, and the quick find of a club by code or name
// that the player card and the pair dialog open with their "Cerca" buttons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorn {

class CSocieta;

// ---- Club dialog ----

class CSocietaDlgRules {
 public:
  // Kinds of club (the "Database" list).
  static constexpr int kNational = 0;
  static constexpr int kInternational = 1;
  // The most characters of the edits.
  static constexpr int kNationMaxLength = 3;
  static constexpr int kProvinceMaxLength = 4;
  static constexpr int kNameMaxLength = 256;

  // Set by the opener before Start.
  int32_t clubId = -1;  // -1 for a new club
  bool modifyMode = false;
  CSocieta* registry = nullptr;
  // The exchanged fields.
  int regionIndex = -1;  // region number - 1; -1 none
  std::string name;
  int kindIndex = kNational;
  std::string province;
  std::string nation;

  // "Modifica società" or "Nuova società".
  std::string Caption() const;
  // The items of the region list: the names of regions 1 to 22.
  static std::vector<std::string> RegionItems();
  // In modify mode with the international kind, the nation text of the stored club; then
  // OnDatabaseKindChange.
  void Start();
  // The kind may change only while the registry holds no club (new) or one club (modify).
  bool KindListEnabled() const;
  bool NationEnabled() const { return kindIndex != kNational; }
  bool RegionEnabled() const { return kindIndex == kNational; }
  // After a change of kind: an international club loses its region and province; a national one
  // gets nation "IT" and, without a region, the first one.
  void OnDatabaseKindChange();

  // "Conferma": the checks of the name and region, then ValidateAndStoreClub. 1 stored (the
  // dialog closes), 0 refused with its message shown, -1 the person chose to stay (no message).
  int Confirm();
  // The checks of province and nation and the store into the registry, with the question on an
  // unknown province. 1 stored, 0 refused with *error set, -1 not stored by the person's choice.
  int ValidateAndStoreClub(std::string* error);
};

// ---- Quick find ----

// The list of the quick find: "Codice", "Nome società", "Regione".
enum QuickFindColumn : int { kQuickFindCodeColumn, kQuickFindNameColumn, kQuickFindRegionColumn };

class CSocQuickFindRules {
 public:
  struct Row {
    int32_t id = 0;
    std::string code;  // "%06d"
    std::string name;
    std::string region;  // region name
  };

  // The registry's clubs sorted by name (none without a registry).
  explicit CSocQuickFindRules(const CSocieta* registry);

  const std::vector<Row>& Rows() const { return rows_; }
  // The row selected at start: the first one, -1 for an empty list.
  int InitialSelection() const { return rows_.empty() ? -1 : 0; }
  // "Trova": the next row after selectedRow (wrapping round to it) whose code or lower-cased name
  // contains the lower-cased text. The found row; selectedRow unchanged when nothing matches
  // ("Nessun elemento trovato") and also, silently, with no selection or an empty list.
  int Find(const std::string& text, int selectedRow) const;
  // "Conferma": with a selected row its club id becomes the choice (true); else "Nessun elemento
  // selezionato" and false.
  bool Confirm(int selectedRow);
  int32_t GetSelectedClubId() const { return selectedClubId_; }

 private:
  std::vector<Row> rows_;
  int32_t selectedClubId_ = -1;
};

// ---- Texts ----

inline constexpr const char* kClubCaptionNew = "Nuova società";
inline constexpr const char* kClubCaptionModify = "Modifica società";
inline constexpr const char* kClubKindNote =
    "La tipologia di Database deve essere uguale per tutte le società e può quindi essere "
    "modificata solo quando si inserisce il primo elemento nel db.";
inline constexpr const char* kClubNameEmptyText = "Il campo nome non può essere vuoto";
inline constexpr const char* kClubNameBlankText =
    "Il nome della società non può essere costituito solo da spazi bianchi";
inline constexpr const char* kClubNameCharsText = "Il campo nome contiene caratteri non ammessi";
inline constexpr const char* kClubRegionFormat =
    "Non e' possibile impostare questa regione, perche' il database "
    "correntemente definito e' per la regione: %s";
inline constexpr const char* kClubProvinceInvalidText = "Il campo provincia non è valido";
inline constexpr const char* kClubProvinceUnknownFormat =
    "Il programma non conosce alcuna provincia con iniziali \"%s\". "
    "Si desidera procedere ugualmente ?";
inline constexpr const char* kClubProvinceRegionFormat =
    "La provincia \"%s\" (\"%s\") non si trova nella regione \"%s\", bensi' nella regione \"%s\".";
inline constexpr const char* kClubInternalErrorText = "Errore interno";
inline constexpr const char* kClubNationLengthText = "Il codice nazione deve essere di 3 lettere";
inline constexpr const char* kClubNationInvalidText = "Codice nazione non valido";
inline constexpr const char* kClubNewNameTakenFormat = "Esiste già una società con nome \"%s\"";
inline constexpr const char* kClubNewIdText =
    "Impossibile assegnare un nuovo id alla società.\n"
    "Possibile esaurimento risorse o errore interno del programma";
inline constexpr const char* kClubModifyNameTakenFormat =
    "Impossibile modificare il nome della società in \"%s\" perchè ne esiste già una con quel "
    "nome e id diverso";
inline constexpr const char* kClubModifyNameText =
    "Impossibile assegnare questo nome alla società.\n"
    "Possibile errore interno del programma";
inline constexpr const char* kQuickFindNothingFoundText = "Nessun elemento trovato";
inline constexpr const char* kQuickFindNothingSelectedText = "Nessun elemento selezionato";

}  // namespace qorn
