// The rules of the quick selection of a competition type "Gara selezione rapida": the catalogue
// as a list sorted by one of five orders, up or down, and filtered by kind, sex, age sector and
// ranking category, with the deprecated types shown only on request. The sort state belongs to
// the program (a second opening shows the order last used) and is kept in the profile
// ("Extra_Settings"/"QuickGaraSelectOrderLogic") on OK.
#pragma once

#include <string>
#include <vector>

namespace qorn {

struct GaraTypeRecord;
class CGaraTypeTable;

// The program-wide sort state, 0..9: mode = state % 5; 0..4 up, 5..9 down.
int QuickSelectSortState();
void SetQuickSelectSortState(int state);

class CGaraSelRapidaRules {
 public:
  static constexpr const char* kTitle = "Gara selezione rapida";
  static constexpr const char* kAny = "<qualunque>";
  static constexpr const char* kNothingSelected = "Nessun elemento selezionato";

  // The columns of the list: "#", "Descrizione", "Sigla", "#G", "Sex", "Settore", "Categoria",
  // "Peso", "DbID".
  enum Column : int {
    kNumberColumn,
    kNameColumn,
    kSiglaColumn,
    kKindColumn,
    kSexColumn,
    kSectorColumn,
    kCategoryColumn,
    kWeightColumn,
    kIdColumn,
    kColumnCount
  };
  // One list row: the texts of the columns, in their order, and the type id.
  struct Row {
    std::vector<std::string> cells;
    int id = 0;
    bool deprecated = false;
  };

  // The rows of every catalogue type, in the catalogue's order.
  void Load(const CGaraTypeTable& table);
  void SetSelectedId(int id) { m_selectedId = id; }
  int GetSelectedId() const { return m_selectedId; }

  // The opening: the sort state from the profile, the deprecated box, the filter rows, the list.
  void Open();
  // Builds the visible rows anew (sort, filter) and selects the row of the selected id.
  void Refresh();
  void Next();
  void Prev();
  // The filter combos (row 0 "<qualunque>").
  void SetKindRow(int row) { m_kindRow = row; }
  void SetSexRow(int row) { m_sexRow = row; }
  void SetSectorRow(int row) { m_sectorRow = row; }
  void SetCategoryRow(int row) { m_categoryRow = row; }
  // A click on "Mostra gare deprecate": the selected row's id becomes the selected id (-1
  // without one), then the list is refreshed.
  void SetShowDeprecated(bool on, int selectedRow);
  bool ShowDeprecated() const { return m_showDeprecated; }
  // OK with the selected list row (-1 for none): false after "Nessun elemento selezionato";
  // otherwise the selected id takes the row's id and the sort state is stored.
  bool Confirm(int selectedRow);

  const std::vector<Row>& Rows() const { return m_rows; }
  // The row of the selected id, -1 when it is not visible.
  int SelectedRow() const;
  std::string SortCaption() const;
  static std::vector<std::string> KindRows();
  static std::vector<std::string> SexRows();
  static std::vector<std::string> SectorRows();
  static std::vector<std::string> CategoryRows();
  static const std::vector<std::string>& ColumnTitles();

 private:
  struct Entry {
    const GaraTypeRecord* type = nullptr;
    bool deprecated = false;
  };
  bool IsBefore(const Entry& a, const Entry& b) const;
  bool PassesFilter(const Entry& e) const;
  void SortEntries();

  std::vector<Entry> m_entries;
  std::vector<Row> m_rows;
  int m_selectedId = -1;
  bool m_showDeprecated = false;
  int m_kindRow = 0;
  int m_sexRow = 0;
  int m_sectorRow = 0;
  int m_categoryRow = 0;
};

}  // namespace qorn
