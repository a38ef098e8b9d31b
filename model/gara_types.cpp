/*
 * Keeps the built-in table of competition types behind one lazily built instance and answers
 * lookups by id, sigla, name and old stored position. The constructor walks the table once and
 * maps each id to its row; lookups by id and sigla go through that map, while those by name and
 * position read the rows directly. The free functions at the end fetch the instance on each call
 * and cope with its absence. The self-test checks the table's content, which the constructor does
 * not do beyond repeated ids.
 */
#include "model/gara_types.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "foundation/text_helpers.h"

namespace qorn {

namespace {

// The included rows must end with one whose name is null, since the constructor finds the length
// of the table only by that.
const GaraTypeRecord kBuiltInGaraTypes[] = {
#include "model/gara_types_table.inc"
};

// Types of documents older than format 0x4001D that were stored by a position beyond the first
// 250 rows of the table.
constexpr int kLegacyDirectRows = 250;
// The order is part of the old format: stored position 250 means id 537 and 256 means id 687.
// Sorting or inserting here would change the type of competitions in old documents.
constexpr int kLegacyTailIds[] = {537, 678, 679, 688, 689, 690, 687};

// A null text equals nothing, not even another null. Texts of different length differ at the
// shorter one's terminator, so no length is needed.
bool EqualsIgnoringCase(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return false;
  for (;; ++a, ++b) {
    if (UpperAscii(*a) != UpperAscii(*b)) return false;
    if (*a == '\0') return true;
  }
}

// Orders texts ignoring ASCII case and, among texts equal that way, byte by byte, so that texts
// equal ignoring case end up next to each other.
bool LessIgnoringCaseFirst(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The conversion to unsigned makes bytes above 127 sort after ASCII whether or not char is
    // signed.
    const unsigned char ca = static_cast<unsigned char>(UpperAscii(a[i]));
    const unsigned char cb = static_cast<unsigned char>(UpperAscii(b[i]));
    if (ca != cb) return ca < cb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// Case matters here, so "singolo" does not start with "Singolo". A text shorter than the prefix
// fails at its terminator.
bool StartsWithText(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

std::unique_ptr<CGaraTypeTable> g_instance;

// The catalogue over the built-in table; its constructor is not public.
class CBuiltInGaraTypeTable : public CGaraTypeTable {
 public:
  CBuiltInGaraTypeTable() : CGaraTypeTable(kBuiltInGaraTypes) {}
};

}  // namespace

// The result cannot be turned back into a kind, because mixed singles and mixed teams both give
// 10.
int GetExternalResultsCode(const GaraTypeRecord& record) {
  switch (record.kind) {
    case 1:
      switch (record.sex) {
        case 1:
          return 1;
        case 2:
          return 2;
        case 3:
          return 10;
        default:
          return -3;
      }
    case 2:
      switch (record.sex) {
        case 1:
          return 3;
        case 2:
          return 4;
        case 3:
          return 5;
        default:
          return -5;
      }
    case 3:
      switch (record.sex) {
        case 1:
          return 6;
        case 2:
          return 7;
        case 3:
          return 10;
        default:
          return -4;
      }
    default:
      return -2;
  }
}

bool IsDeprecatedGaraType(int id) { return id >= 1 && id <= 47; }

CGaraTypeTable* CGaraTypeTable::Instance() {
  if (!g_instance) {
    try {
      g_instance = std::make_unique<CBuiltInGaraTypeTable>();
    } catch (const std::exception&) {
      // A failed build leaves the pointer empty, so callers get null instead of an exception and
      // must check for it.
      g_instance.reset();
    }
  }
  return g_instance.get();
}

void CGaraTypeTable::DestroyInstance() { g_instance.reset(); }

CGaraTypeTable::CGaraTypeTable(const GaraTypeRecord* table) : m_table(table) {
  for (int i = 0; table != nullptr && table[i].name != nullptr; ++i) {
    // emplace keeps the first row of an id and reports a second one, which ends the construction.
    // A null table skips the loop and gives an empty catalogue.
    if (!m_positionById.emplace(table[i].id, i).second) throw std::runtime_error("invalid codemap");
    m_count = i + 1;
  }
}

CGaraTypeTable::~CGaraTypeTable() = default;

// The pointer leads into the table itself, so it stays usable for as long as the table does, even
// after the catalogue object is deleted.
const GaraTypeRecord* CGaraTypeTable::FindById(int id) const {
  const auto it = m_positionById.find(id);
  return it == m_positionById.end() ? nullptr : &m_table[it->second];
}

int CGaraTypeTable::FindBySigla(const char* text, int* index) const {
  // Set before the null check, so that the caller's index is defined on every path.
  if (index != nullptr) *index = -1;
  if (text == nullptr) return -1;
  for (const auto& [id, position] : m_positionById) {
    if (EqualsIgnoringCase(m_table[position].sigla, text)) {
      if (index != nullptr) *index = position;
      return id;
    }
  }
  return -1;
}

int CGaraTypeTable::FindIdByName(const char* text) const {
  if (text == nullptr) return -1;
  for (int i = 0; i < m_count; ++i) {
    if (EqualsIgnoringCase(m_table[i].name, text)) return m_table[i].id;
  }
  return -1;
}

std::vector<int>& CGaraTypeTable::GetSortedList(std::vector<int>& ids) const {
  ids.clear();
  ids.reserve(m_positionById.size());
  // The map is ordered by id, so copying its keys in turn gives the ascending list without a sort.
  for (const auto& entry : m_positionById) ids.push_back(entry.first);
  return ids;
}

// Index 249 is still read from the table, 250 to 256 come from the tail list and 257 gives -1. A
// catalogue with fewer than 250 rows also gives -1 for the direct positions it lacks.
int CGaraTypeTable::LegacyTypeIdByIndex(int index) const {
  if (index < 0) return -1;
  if (index < kLegacyDirectRows) return index < m_count ? m_table[index].id : -1;
  const int tail = index - kLegacyDirectRows;
  if (tail < static_cast<int>(std::size(kLegacyTailIds))) return kLegacyTailIds[tail];
  return -1;
}

int CGaraTypeTable::ExternalResultsCodeById(int id) const {
  const GaraTypeRecord* record = FindById(id);
  return record == nullptr ? -1 : GetExternalResultsCode(*record);
}

// Checks uniqueness over the whole table first, then each row by itself, and stops at the first
// fault. The message is written only on failure, so on success it keeps its earlier content.
int CGaraTypeTable::SelfTest(std::string* message) const {
  std::string scratch;
  std::string& text = message != nullptr ? *message : scratch;

  std::vector<std::string> siglas;
  std::vector<int> ids;
  for (int i = 0; i < m_count; ++i) {
    siglas.emplace_back(m_table[i].sigla != nullptr ? m_table[i].sigla : "");
    ids.push_back(m_table[i].id);
  }
  // Sorting puts equal entries side by side, so comparing neighbours is enough. The two lists are
  // sorted apart: after this, the same position in both no longer means the same row.
  std::sort(siglas.begin(), siglas.end(), LessIgnoringCaseFirst);
  std::sort(ids.begin(), ids.end());
  if (siglas.size() != ids.size()) {
    text = "probabile errore interno nella funzione di sorting";
    return 0;
  }
  for (size_t i = 1; i < siglas.size(); ++i) {
    if (EqualsIgnoringCase(siglas[i - 1].c_str(), siglas[i].c_str())) {
      text = "ripetuta sigla: " + siglas[i];
      return 0;
    }
    if (ids[i - 1] == ids[i]) {
      text = "ripetuto id " + std::to_string(ids[i]);
      return 0;
    }
  }

  for (int i = 0; i < m_count; ++i) {
    const GaraTypeRecord& record = m_table[i];
    const std::string name = record.name;
    const char* sigla = record.sigla != nullptr ? record.sigla : "";
    const int ulmex = GetExternalResultsCode(record);
    // Each kind or sex the mapping does not know gives a negative code, so this one test covers
    // both fields.
    if (ulmex < 0) {
      text = "codice Ulmex non valido (" + std::to_string(ulmex) + ") per gara: " + name + " [" +
             sigla + "]";
      return 0;
    }
    if (StartsWithText(record.name, "Singolo")) {
      if (record.kind != kKindSingles) {
        text = "tipologia singolo errata: " + name;
        return 0;
      }
    } else if (StartsWithText(record.name, "Doppio")) {
      if (record.kind != kKindDoubles) {
        text = "tipologia doppio errata: " + name;
        return 0;
      }
    } else if (StartsWithText(record.name, "Squadre")) {
      if (record.kind != kKindTeams) {
        text = "tipologia team errata: " + name;
        return 0;
      }
    } else {
      text = "tipologia sconosciuta" + name;
      return 0;
    }
    // Lower case and cut-off stems let one search match several endings, such as "maschile" and
    // "maschili". The order counts: a name holding both "maschil" and "m/f" is taken as male.
    const std::string lower = ToLowerString(name);
    int sexInName = 0;
    if (lower.find("maschil") != std::string::npos) {
      sexInName = 1;
    } else if (lower.find("femminil") != std::string::npos) {
      sexInName = 2;
    } else if (lower.find("mist") != std::string::npos || lower.find("m/f") != std::string::npos) {
      sexInName = 3;
    }
    if (sexInName == 0) {
      text = "tipologia sesso sconosciuta: " + lower + " SEX=" + std::to_string(record.sex);
      return 0;
    }
    if (sexInName != record.sex) {
      text = "tipologia sesso errata: " + lower + " SEX=" + std::to_string(record.sex);
      return 0;
    }
  }
  return 1;
}

const GaraTypeRecord* FindGaraType(int id) {
  const CGaraTypeTable* table = CGaraTypeTable::Instance();
  return table == nullptr ? nullptr : table->FindById(id);
}

int FindGaraTypeIdByName(const char* name) {
  const CGaraTypeTable* table = CGaraTypeTable::Instance();
  return table == nullptr ? -1 : table->FindIdByName(name);
}

}  // namespace qorn
