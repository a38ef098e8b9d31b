// The rules of the two small windows that serve the table assignment, without windows:
//   - CCheckPanelRules, the check-box list "Pannello di selezione": entries with a number each,
//     bulk selection and checking, and the text form of the checked numbers ("1-3, 7");
//     CCheckMatchesRules lists matches in it (the table assignment's hand-picked matches);
//   - CTavAdvGironiDistribRules, the page "Distribuzione gironi": over how many tables the matches
//     of a round-robin group of n players are spread (the 20 bytes of CaseTab).
// Refusals are told through the current prompter. The windows are in
// logistics/ui/match_select_dlg.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qorn {

class CTMatch;

// A column of a report list: title, width in dialog units and alignment.
struct CSelectColumn {
  enum class Align { Left, Right };
  std::string title;
  int width = 0;
  Align align = Align::Left;
};

// ---- "Pannello di selezione" ----
class CCheckPanelRules {
 public:
  static constexpr const char* kCaption = "Pannello di selezione";
  static constexpr const char* kListBox = "Lista elementi";

  // One entry of the list, named in the text form by its number.
  class CVParam {
   public:
    virtual ~CVParam() = default;
    virtual int GetNumber() const = 0;
  };

  virtual ~CCheckPanelRules() = default;

  // Appends the entry, unchecked; the panel owns it from now on.
  void AddItem(std::unique_ptr<CVParam> entry);
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  const CVParam* GetItem(int index) const;
  bool IsChecked(int index) const;
  // A click on a row's check box: the entry follows it.
  void SetChecked(int index, bool checked);

  // The list's columns and the texts of one row.
  virtual std::vector<CSelectColumn> Columns() const = 0;
  virtual std::vector<std::string> RowTexts(int index) const = 0;

  // Checks the entries the text names ("1-3, 7": runs joined by commas; reading ends at the
  // first item it cannot read, and numbers above every entry's number are not read). 1 when
  // every number read names an entry; 0 with the first number that names none in *missing
  // (the entries checked before it stay checked).
  int CheckFromText(const std::string& text, int* missing);
  // The numbers of the checked entries as runs: "1-3, 7".
  std::string GetCheckedText() const;

  // The buttons over the rows' selection (one flag per row): "Selez. tutto" and "Inverti
  // selez." give the new selection; "Spunta", "Togli spunta" and "Comm. spunta" check, uncheck
  // or toggle the selected rows.
  static std::vector<bool> SelectAll(const std::vector<bool>& selection);
  static std::vector<bool> InvertSelection(const std::vector<bool>& selection);
  enum class CheckAction { Check, Uncheck, Toggle };
  void ApplyToSelection(const std::vector<bool>& selection, CheckAction action);

 private:
  // The largest entry number, -1 without entries.
  int LargestNumber() const;

  struct CEntry {
    bool checked = false;
    std::unique_ptr<CVParam> param;
  };
  std::vector<CEntry> m_entries;
};

// The check-box list over matches.
class CCheckMatchesRules : public CCheckPanelRules {
 public:
  // A match of a group (kind 1) or of a knock-out (kind 2), with its 1-based group (for a
  // knock-out, the round + 1: 1 the final and the third place) and its 1-based position in it.
  class CMatchParam : public CVParam {
   public:
    CMatchParam(CTMatch* match, int kind, int group, int position)
        : m_match(match), m_kind(kind), m_group(group), m_position(position) {}
    // The match's number, -1 without a match.
    int GetNumber() const override;
    CTMatch* GetMatch() const { return m_match; }
    int GetKind() const { return m_kind; }
    int GetGroup() const { return m_group; }
    int GetPosition() const { return m_position; }

   private:
    CTMatch* m_match;
    int m_kind;
    int m_group;
    int m_position;
  };

  void AddMatch(CTMatch* match, int kind, int group, int position);
  const CMatchParam* GetMatchItem(int index) const;

  // "ID", "Tipo", "P..", "SP.", "Giocatore 1", "Giocatore 2".
  enum Column : int {
    kIdColumn,
    kKindColumn,
    kGroupColumn,
    kPositionColumn,
    kFirstSideColumn,
    kSecondSideColumn
  };
  std::vector<CSelectColumn> Columns() const override;
  // The number, "gir." / "elim." / "?", the group, the position and the two participants.
  std::vector<std::string> RowTexts(int index) const override;
};

// ---- CaseTab: tables per round-robin group size ----
using CCaseTab = std::array<uint8_t, 20>;
// Byte n = n / 2.
CCaseTab DefaultCaseTab();
// The default with the first bytes (at most 20) of the profile value "CaseTab" of "Settings".
CCaseTab LoadCaseTab();
bool SaveCaseTab(const CCaseTab& table);

// ---- "Distribuzione gironi" ----
class CTavAdvGironiDistribRules {
 public:
  static constexpr const char* kSheetCaption = "Proprietà avanzate assegnazione tavoli";
  static constexpr const char* kCaption = "Distribuzione gironi";
  static constexpr const char* kListBox = "Casistica per numero di giocatori nei gironi ";
  static constexpr const char* kExplanation =
      "Questa tabella consente di stabilire su quanti tavoli distribuire gli incontri di un "
      "giorne in base al numero dei giocatori.";
  static constexpr const char* kNoSelectionText = "Nessuna voce selezionata";
  static constexpr const char* kInternalErrorText = "Errore interno";
  static constexpr const char* kPromptTitleFormat =
      "Numero di tavoli su cui distribuire i %d incontri";
  static constexpr const char* kPromptLabelFormat = "Inserire un valore compreso fra 1 e %d";
  static constexpr const char* kBadInputText = "Input non valido";
  static constexpr const char* kOutOfRangeText = "Input fuori dai limiti consentiti";
  // Group sizes shown: 3 (the smallest round robin worth spreading) to 12.
  static constexpr int kSmallestGroup = 3;
  static constexpr int kLargestGroup = 12;

  explicit CTavAdvGironiDistribRules(const CCaseTab& table) : m_table(table) {}
  const CCaseTab& GetTable() const { return m_table; }

  // "N. giocatori", "N. incontri", "Limiti", "N. tavoli".
  enum Column : int { kPlayersColumn, kMatchesColumn, kLimitsColumn, kTablesColumn };
  static std::vector<CSelectColumn> Columns();
  int GetRowCount() const { return kLargestGroup - kSmallestGroup + 1; }
  // Players, matches, "1-%d" with n/2, the table's byte.
  std::vector<std::string> RowTexts(int row) const;

  // "Modifica n. tavoli" on the selected row (-1 none): asks the number; true when the byte
  // changed (the row is to be drawn again).
  bool Modify(int row);
  // "Default": the built-in bytes.
  void Restore() { m_table = DefaultCaseTab(); }

 private:
  CCaseTab m_table;
};

}  // namespace qorn
