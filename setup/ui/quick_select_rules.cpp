/*
 * Turns the competition type table into numbered, sorted and filtered text rows for a selection
 * list, and turns a chosen row back into a type id. Load fills m_entries, Refresh sorts them in
 * place and rebuilds m_rows from those that pass the filters, and SelectedRow, SetShowDeprecated
 * and Confirm then work on m_rows. Load has to come before Open, which builds the rows at once.
 * The filter setters just store a row number, so a Refresh must follow before the list shows their
 * effect. The sort state is one variable shared by all instances, written to the profile by
 * Confirm.
 */
#include "setup/ui/quick_select_rules.h"

#include <algorithm>
#include <vector>

#include "foundation/text_helpers.h"
#include "model/categories.h"
#include "model/gara_types.h"
#include "model/kind_codes.h"
#include "model/sectors.h"
#include "platform/profile.h"
#include "platform/prompter.h"

namespace qorn {

namespace {

int g_sortState = 0;

// Keys: 0 id, 1 kind, 2 sex, 3 age sector, 4 ranking category.
const std::vector<std::vector<int>>& SortModes() {
  // Each list ends with the id, so types that are equal in the first key still get one fixed
  // order.
  static const std::vector<std::vector<int>> modes = {{0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
  return modes;
}

const char* const kModeNames[] = {"Default", "Num. giocatori", "Sesso giocatori", "Settore",
                                  "Categoria"};

int KeyOf(const GaraTypeRecord& t, int key) {
  switch (key) {
    case 1:
      return t.kind;
    case 2:
      return t.sex;
    case 3:
      return t.ageSector;
    case 4:
      return t.level;
    default:
      return t.id;
  }
}

}  // namespace

int QuickSelectSortState() { return g_sortState; }
void SetQuickSelectSortState(int state) {
  // A value outside 0..9, such as a damaged profile setting, is ignored and the state in force
  // stays.
  if (state >= 0 && state <= 9) g_sortState = state;
}

void CGaraSelRapidaRules::Load(const CGaraTypeTable& table) {
  m_entries.clear();
  std::vector<int> ids;
  table.GetSortedList(ids);
  for (int id : ids) m_entries.push_back({table.FindById(id), IsDeprecatedGaraType(id)});
}

bool CGaraSelRapidaRules::IsBefore(const Entry& a, const Entry& b) const {
  // Deprecated types come before the others in the up orders and after them in the down orders,
  // which reverse this whole comparison.
  if (a.deprecated != b.deprecated) return a.deprecated;
  for (int key : SortModes()[static_cast<size_t>(g_sortState % 5)]) {
    int x = KeyOf(*a.type, key);
    int y = KeyOf(*b.type, key);
    if (x != y) return x < y;
  }
  return false;
}

void CGaraSelRapidaRules::SortEntries() {
  auto less = [this](const Entry& a, const Entry& b) { return IsBefore(a, b); };
  if (g_sortState < 5) {
    std::sort(m_entries.begin(), m_entries.end(), less);
  } else {
    // Reverse iterators give the descending order with the same strict comparison; negating it
    // would place equal entries before each other, which std::sort does not allow.
    std::sort(m_entries.rbegin(), m_entries.rend(), less);
  }
}

bool CGaraSelRapidaRules::PassesFilter(const Entry& e) const {
  const GaraTypeRecord& t = *e.type;
  // Row 0 means no filter. The other row numbers are compared with the kind code itself, so
  // KindRows and the codes must keep the same order.
  if (m_kindRow > 0 && t.kind != m_kindRow) return false;
  if (m_sexRow > 0 && t.sex != m_sexRow) return false;
  if (m_sectorRow > 0) {
    int id = 0;
    // Row 3 asks for sector index 2. When the lookup fails, the sector filter lets the entry
    // through.
    if (GetSectorByIndex(m_sectorRow - 1, &id, nullptr, nullptr) && id != t.ageSector) {
      return false;
    }
  }
  if (e.deprecated && !m_showDeprecated) return false;
  if (m_categoryRow > 0 && m_categoryRow <= CategoryCount() &&
      CategoryAtRank(m_categoryRow - 1) != t.level) {
    return false;
  }
  return true;
}

void CGaraSelRapidaRules::Refresh() {
  // Load may have stored a null type, and both the sort and the filter dereference it, so these
  // entries go first.
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                 [](const Entry& e) { return e.type == nullptr; }),
                  m_entries.end());
  SortEntries();
  m_rows.clear();
  for (const Entry& e : m_entries) {
    if (!PassesFilter(e)) continue;
    const GaraTypeRecord& t = *e.type;
    Row row;
    row.id = t.id;
    row.deprecated = e.deprecated;
    const char* kinds = "12S";
    const char* sexes = "MFX";
    // Clamping keeps the index inside the letter strings: a kind above kKindTeams shows the letter
    // of kKindTeams.
    int k = std::clamp(t.kind, kKindSingles, kKindTeams);
    int s = std::clamp(t.sex, kSexMale, kSexMixed);
    const char* sector = SectorName(t.ageSector, false);
    // The number counts visible rows, so filtering leaves no gaps. The cells must follow the order
    // of Column and ColumnTitles.
    row.cells = {IntToString(static_cast<int>(m_rows.size()) + 1),
                 t.name,
                 t.sigla,
                 std::string(1, kinds[k - kKindSingles]),
                 std::string(1, sexes[s - kSexMale]),
                 sector != nullptr ? sector : "",
                 CategoryName(t.level, false),
                 StringFormat("%.1lf", t.weight),
                 StringFormat("%d", t.id)};
    m_rows.push_back(std::move(row));
  }
}

int CGaraSelRapidaRules::SelectedRow() const {
  for (size_t i = 0; i < m_rows.size(); ++i) {
    if (m_rows[i].id == m_selectedId) return static_cast<int>(i);
  }
  return -1;
}

std::string CGaraSelRapidaRules::SortCaption() const {
  return std::string("Ordin.: ") + kModeNames[g_sortState % 5] +
         (g_sortState < 5 ? " up" : " down");
}

void CGaraSelRapidaRules::Open() {
  int stored = GetProfileInt("Extra_Settings", "QuickGaraSelectOrderLogic", 0);
  SetQuickSelectSortState(stored);
  if (m_selectedId > 0 && IsDeprecatedGaraType(m_selectedId)) m_showDeprecated = true;
  m_kindRow = m_sexRow = m_sectorRow = m_categoryRow = 0;
  Refresh();
}

void CGaraSelRapidaRules::Next() {
  g_sortState = g_sortState + 1 == 10 ? 0 : g_sortState + 1;
  Refresh();
}

void CGaraSelRapidaRules::Prev() {
  g_sortState = g_sortState - 1 < 0 ? 9 : g_sortState - 1;
  Refresh();
}

void CGaraSelRapidaRules::SetShowDeprecated(bool on, int selectedRow) {
  // The id is taken before Refresh, which rebuilds m_rows and may move or hide that row.
  m_selectedId = selectedRow >= 0 && selectedRow < static_cast<int>(m_rows.size())
                     ? m_rows[static_cast<size_t>(selectedRow)].id
                     : -1;
  m_showDeprecated = on;
  Refresh();
}

bool CGaraSelRapidaRules::Confirm(int selectedRow) {
  if (selectedRow < 0 || selectedRow >= static_cast<int>(m_rows.size())) {
    ShowMessage(kNothingSelected, MessageKind::Plain, MessageButtons::Ok);
    return false;
  }
  m_selectedId = m_rows[static_cast<size_t>(selectedRow)].id;
  WriteProfileInt("Extra_Settings", "QuickGaraSelectOrderLogic", g_sortState);
  return true;
}

std::vector<std::string> CGaraSelRapidaRules::KindRows() {
  return {kAny, "Singolo", "Doppio", "Squadre"};
}

std::vector<std::string> CGaraSelRapidaRules::SexRows() {
  return {kAny, "Maschile", "Femminile", "Misto"};
}

std::vector<std::string> CGaraSelRapidaRules::SectorRows() {
  std::vector<std::string> rows = {kAny};
  for (int i = 0; i < SectorCount(); ++i) {
    std::string name;
    if (GetSectorByIndex(i, nullptr, &name, nullptr)) rows.push_back(name);
  }
  return rows;
}

std::vector<std::string> CGaraSelRapidaRules::CategoryRows() {
  std::vector<std::string> rows = {kAny};
  for (int i = 0; i < CategoryCount(); ++i) rows.push_back(CategoryName(CategoryAtRank(i), false));
  return rows;
}

const std::vector<std::string>& CGaraSelRapidaRules::ColumnTitles() {
  static const std::vector<std::string> titles = {"#",       "Descrizione", "Sigla", "#G",  "Sex",
                                                  "Settore", "Categoria",   "Peso",  "DbID"};
  return titles;
}

}  // namespace qorn
