// The catalogue of the federation's competition types: every competition of a meeting has one.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/kind_codes.h"

namespace qorn {

// One competition type of the catalogue.
struct GaraTypeRecord {
  int id;             // stored by competitions; unique
  int group;          // the family of the row (1..23)
  const char* name;   // display name; its first word tells the kind
  double weight;      // 0.0, 0.5 or 1.0 ("Peso" of the quick pick)
  const char* sigla;  // short code, unique ignoring case
  int kind;           // 1 singles, 2 doubles, 3 teams
  int sex;            // 1 male, 2 female, 3 mixed
  int ageSector;      // sector id a player must belong to; 0 = any age
  int level;          // ranking-category code; 0 = any category
};

// The event code of the external results system for the record's kind and sex; negative for a
// kind or sex it does not know (-2 for an unknown kind, -3/-5/-4 for an unknown sex of singles,
// doubles, teams).
int GetExternalResultsCode(const GaraTypeRecord& record);
// True for the types kept only for old documents (ids 1 to 47).
bool IsDeprecatedGaraType(int id);

// The process-wide catalogue, built from the built-in table on first use.
class CGaraTypeTable {
 public:
  // The single instance; null when it could not be built (the next call tries again).
  static CGaraTypeTable* Instance();
  // Deletes the instance; the next Instance() builds it again.
  static void DestroyInstance();

  virtual ~CGaraTypeTable();
  CGaraTypeTable(const CGaraTypeTable&) = delete;
  CGaraTypeTable& operator=(const CGaraTypeTable&) = delete;

  int GetCount() const { return m_count; }
  // Null when no record has that id.
  const GaraTypeRecord* FindById(int id) const;
  // The id of the first type, in ascending id order, whose sigla equals text ignoring case, and
  // its position in the built-in order through index; -1 (and index -1) when none.
  int FindBySigla(const char* text, int* index = nullptr) const;
  // The id of the first type, in the built-in order, whose name equals text ignoring case; -1 when
  // none.
  int FindIdByName(const char* text) const;
  // Every type id in ascending order (ids is cleared first); returns ids.
  std::vector<int>& GetSortedList(std::vector<int>& ids) const;
  // The type id of a type stored by its position in documents of formats older than 0x4001D;
  // -1 for an index that no such document could hold.
  int LegacyTypeIdByIndex(int index) const;
  // GetExternalResultsCode of the record with that id; -1 when the id is not listed.
  int ExternalResultsCodeById(int id) const;
  // 1 when the catalogue is sound; 0 with the text of the first fault in *message.
  int SelfTest(std::string* message) const;

 protected:
  // Builds the catalogue over table, which ends with a record whose name is null and must
  // outlive the object. Throws std::runtime_error("invalid codemap") when two records share an id.
  explicit CGaraTypeTable(const GaraTypeRecord* table);

 private:
  const GaraTypeRecord* m_table;
  int m_count = 0;
  std::map<int, int> m_positionById;
};

// The catalogue record of a type id, null when unknown or without catalogue.
const GaraTypeRecord* FindGaraType(int id);
// The id of the type with that name (ignoring case), -1 when none or without catalogue.
int FindGaraTypeIdByName(const char* name);

}  // namespace qorn
