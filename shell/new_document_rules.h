// The rules of the new-document dialog "Nuova manifestazione": before a new meeting is made the
// organiser chooses the national or a regional database and whether to start from an empty
// database instead of the distributed one; the choice is remembered in the profile ("Settings":
// "DefaultDatabase", "DefaultRegionIdx", "DefaultEmptyDB").
#pragma once

#include <string>
#include <vector>

#include "document/qorn_doc.h"

namespace qorn {

class CNewDocumentRules {
 public:
  static constexpr const char* kTitle = "Nuova manifestazione";
  static constexpr const char* kGroupDatabase = "Selezione del database";
  static constexpr const char* kTextIntro =
      "Prima di creare una nuova manifestazione è necessario stabilire se utilizzare il database "
      "nazionale o regionale N.O.R.B.A, oppure partire con un database vuoto.";
  static constexpr const char* kTextPoints =
      "E' importante stabilire se il database da utilizzare deve essere nazionale o regionale "
      "perche' i punti in classifica dei giocatori sono diversi. Anche un database vuoto deve "
      "essere definito come nazionale o regionale.";
  static constexpr const char* kTextEmpty =
      "Il database vuoto viene utilizzato quando per varie ragioni il database N.O.R.B.A. non "
      "puo' essere impiegato (per esempio quando non e' possibile aggiornarlo e si desidera "
      "inserire manualmente le singole societa' e giocatori).";
  static constexpr const char* kRadioNational = "Utilizza il database nazionale";
  static constexpr const char* kRadioRegional = "Utilizza un database regionale";
  static constexpr const char* kGroupRegions = "Database regionali";
  static constexpr const char* kCheckEmpty =
      "Crea un database vuoto invece di caricare quello N.O.R.B.A.";
  static constexpr const char* kButtonOk = "Conferma";
  static constexpr const char* kButtonCancel = "Annulla";

  static constexpr int kNational = 0;
  static constexpr int kRegional = 1;

  // Reads the three profile values (default 0 each); a region list index outside the list
  // becomes 0. Returns the number of regions.
  int LoadDefaults();
  // Writes the three profile values.
  void SaveDefaults() const;

  // 0 national, 1 regional.
  int DatabaseChoice() const { return choice_; }
  void SetDatabaseChoice(int choice) { choice_ = choice == kRegional ? kRegional : kNational; }
  // The region list is usable only with the regional choice.
  bool RegionListEnabled() const { return choice_ == kRegional; }
  // Index into the region list, 0 for region 1.
  int RegionListIndex() const { return regionListIndex_; }
  // False (nothing changed) for an index outside the list.
  bool SetRegionListIndex(int index);
  bool EmptyDatabase() const { return emptyDatabase_; }
  void SetEmptyDatabase(bool on) { emptyDatabase_ = on; }

  // 0 for the national choice, else the region list index + 1.
  int GetRegionIndex() const;
  NewDocumentChoice Choice() const { return {GetRegionIndex(), emptyDatabase_}; }

  // The region list: "%02d: %s" with number and name of every region.
  static std::vector<std::string> RegionItems();

 private:
  int choice_ = kNational;
  int regionListIndex_ = 0;
  bool emptyDatabase_ = false;
};

}  // namespace qorn
