// The rules of the score-sheet windows, without a screen: the list of a competition's score
// sheets ("Gestione refertini": counts and pages, new, add, modify, delete, the selection
// helpers, properties and "Salve PDF"), the match picker and the sheet editor. The windows
// (refertini_dlg.h) only lay out the controls, move values between them and these classes, and open
// each other through the seams below. Every message goes through the current prompter.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/refertino.h"
#include "pdf/refertino_options.h"

namespace qorn {

class CGara;
class CTMatch;

// The list's columns: "Inc.", "Pos.", "Giocatore 1", "Giocatore 2", "Score", "Set".
enum SheetListColumn : int {
  kSheetNumberColumn,
  kSheetPositionColumn,
  kSheetFirstSideColumn,
  kSheetSecondSideColumn,
  kSheetScoreColumn,
  kSheetSetsColumn,
  kSheetColumnCount
};
// The texts of a record's row: the match number, the position text, the two names and, for a
// match whose status is above 2, its result in the forms 1 and 2.
std::string SheetRowText(const CRefertinoRecord& record, int column);

// "Nuovo/modifica refertino": a working copy of one record and the texts of the fields.
class CModRefertinoRules {
 public:
  // The seven texts of the fields, in the order of the dialog.
  enum Field { kMatchLine, kCompetition, kPhase, kPlayer1, kPlayer2, kWinner, kUmpire };
  static constexpr int kFieldCount = 7;

  // "Imposta": runs the result entry of a single match on match with the two names shown;
  // true when confirmed (match then holds the result).
  using ResultEntry =
      std::function<bool(CTMatch& match, const std::string& side1, const std::string& side2)>;

  // The fields take the record's texts and number; the number is editable only for a new sheet.
  CModRefertinoRules(const CRefertinoRecord& record, bool numberEditable);

  bool IsNumberEditable() const { return m_numberEditable; }
  const std::string& GetNumberText() const { return m_numberText; }
  void SetNumberText(const std::string& text) { m_numberText = text; }
  const std::string& GetText(int field) const;
  void SetText(int field, const std::string& text);
  bool IsBlank() const { return m_blank; }
  void SetBlank(bool on) { m_blank = on; }
  // The data fields are enabled while the blank check is clear.
  bool AreFieldsEnabled() const { return !m_blank; }
  // "Imposta" works on a single match only (a team tie has its own dialog in the phase views).
  bool IsResultEntryEnabled() const;
  // The match's result text form 1, " [ ", form 2 and " ]".
  std::string GetScoreText() const;

  // "Imposta": true when the copy took a new result.
  bool SetResult(const ResultEntry& entry);
  // "Conferma": false, with a message, when the number is not a whole number above 0; else the
  // working copy takes the fields (see Record()).
  bool Confirm();
  const CRefertinoRecord& Record() const { return m_record; }

 private:
  CRefertinoRecord m_record;
  bool m_numberEditable;
  std::string m_numberText;
  std::string m_texts[kFieldCount];
  bool m_blank = false;
};

// The match picker: a candidate record for every match of the competition, the rows the person
// selected, the skip box.
class CRefertiniAddRules {
 public:
  explicit CRefertiniAddRules(const CGara& gara);

  const std::vector<CRefertinoRecord>& Candidates() const { return m_candidates; }
  bool GetSkipExisting() const { return m_skipExisting; }
  void SetSkipExisting(bool on) { m_skipExisting = on; }

  // "Conferma" with the selected rows: nothing selected gives the message and false (the dialog
  // stays open); a row outside the candidates gives "Errore interno #1287" and false; otherwise
  // the selected records, in row order, become the result.
  bool Confirm(const std::vector<int>& selectedRows);
  const std::vector<CRefertinoRecord>& Chosen() const { return m_chosen; }

 private:
  std::vector<CRefertinoRecord> m_candidates;
  std::vector<CRefertinoRecord> m_chosen;
  bool m_skipExisting = true;
};

// "Gestione refertini": the competition's score-sheet list, edited in place.
class CRefertiniRules {
 public:
  // Opens the sheet editor; true on "Conferma" (the rules then hold the edited copy).
  using SheetEditor = std::function<bool(CModRefertinoRules& editor)>;
  // Opens the match picker; true on "Conferma" (the rules then hold the chosen records).
  using MatchPicker = std::function<bool(CRefertiniAddRules& picker)>;
  // Opens the printing properties on a copy of the options; true on OK.
  using PropertiesEditor = std::function<bool(CRefertiniOptions& options)>;

  // Reads the options from the profile and builds the rows.
  explicit CRefertiniRules(CGara& gara);

  CGara& Gara() { return m_gara; }
  const CRefertiniOptions& Options() const { return m_options; }
  // The viewer check box ("RefertiniRunAcrobat").
  bool GetRunViewer() const;
  void SetRunViewer(bool on);
  // "Chiudi": writes the options to the profile.
  void StoreOptions() const;

  // Sorts the records by match number and counts the ticked ones.
  void RefreshList();
  int RowCount() const;
  const CRefertinoRecord& Row(int row) const;
  std::string RowText(int row, int column) const { return SheetRowText(Row(row), column); }
  bool IsTicked(int row) const;
  // A row's check box: sets the record's print flag and refreshes the counts.
  void SetTicked(int row, bool on);
  int TickedCount() const { return m_ticked; }
  int PagesNeeded() const;
  // "Numero refertini: %d, pagine richieste: %d".
  std::string GetStatusText() const;

  // The selected rows, ascending; the window hands its selection over before each command and
  // shows the rules' selection after it.
  void SetSelection(const std::vector<int>& rows);
  const std::vector<int>& Selection() const { return m_selection; }

  // "Inverti selez.", "Sel. spuntati", "Spunta", "Togli spunta", "Com. spunta".
  void InvertSelection();
  void SelectTicked();
  void TickSelected(bool on);
  void ToggleSelected();

  // "Nuovo": true when a sheet was added.
  bool OnNew(const SheetEditor& editor);
  // "Aggiungi": true when the list changed.
  bool OnAdd(const MatchPicker& picker);
  // "Modifica": true when the record was replaced.
  bool OnModify(const SheetEditor& editor);
  // "Elimina": true when rows were removed.
  bool OnDelete();
  // "Proprietà": true when the options were taken over.
  bool OnProperties(const PropertiesEditor& editor);
  // "Salve PDF": true when the file was written.
  bool SavePdf();

 private:
  CGara& m_gara;
  CRefertiniOptions m_options;
  std::vector<int> m_selection;
  int m_ticked = 0;
};

}  // namespace qorn
