// The rules of the swap panels, without windows: the first-round positions of a knock-out draw
// sheet (CSwapEliminRules) or of a Top AB play (CSwapTopABRules) as a private list of rows that
// the person rearranges by pairwise swaps or by a CSV file of player ids, and writes back into
// the draw's first-round matches on "Conferma". The window (views/swap_players_dlg.h) only shows
// the rows and passes the buttons on. Messages and file dialogs go through the current prompter.
//
// A position whose match is decided (its result has gone on to later matches) never changes: a
// swap that involves it is refused, and the rows are checked against the model again before
// anything is written. Positions that are only bound (match in progress or cancelled in the
// knock-out) can still be swapped after the question.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/ascii_parser.h"

namespace qorn {

class CGTree;
class CMember;
class CTopABPlay;
class CTournament;
class CTreeTable;

// One first-round position of the panel.
struct CSwapPositionRow {
  bool movable = false;       // false: the player is bound ("vincolato"); the flag travels with him
  CMember* member = nullptr;  // none for an empty position
  CGTree* leaf = nullptr;     // knock-out: the sheet's leaf of the position
};

class CSwapPlayersRules : public CAsciiParser {
 public:
  static constexpr int kLineBufferSize = 65536;
  static constexpr int kKindElimin = 2;
  static constexpr int kKindTopAB = 3;

  // Answers of the line handler.
  static constexpr int kFewFields = -1;
  static constexpr int kBadId = -2;
  static constexpr int kRepeatedId = -3;
  static constexpr int kLineTooLong = -4;
  static constexpr int kTooManyLines = -5;

  static constexpr const char* kEmptyName = "< X >";
  static constexpr const char* kSelectTwoText =
      "Per effettuare uno scambio occorre selezionare esattamente due giocatori.\n\n"
      "E' possibile selezionare il secondo giocatore tenendo premuto il tasto CTRL "
      "e facendo clic sulla riga della tabella che interessa (cioe' il secondo giocatore).";
  static constexpr const char* kOneBoundFormat =
      "Il giocatore \"%s\" e' vincolato.\n\nOperare ugualmente lo scambio?";
  static constexpr const char* kTwoBoundFormat =
      "Il giocatore \"%s\" e \"%s\" sono vincolati.\n\nOperare ugualmente lo scambio?";
  static constexpr const char* kDecidedFormat =
      "Impossibile effettuare lo scambio, l'incontro di \"%s\" e' gia' concluso e il suo "
      "risultato e' gia' passato al turno successivo.";
  static constexpr const char* kExportFailedFormat = "Operazione fallita (codice: %d)";
  static constexpr const char* kLineErrorFormat = "Linea: %d, errore: %s";
  static constexpr const char* kFileNotFoundText = "File non trovato";
  static constexpr const char* kIoErrorText = "Errore I/O";
  static constexpr const char* kCountMismatchText = "Dati corrotti #1";
  static constexpr const char* kNotFoundFormat =
      "Dati corrotti: i=%d, %s (si consiglia di ricaricare)";
  static constexpr const char* kBoundImportFormat =
      "Impossibile effettuare lo scambio, il giocatore \"%s\" e' vincolato";
  static constexpr const char* kImportDoneFormat = "Base %s modificata secondo file fornito";
  static constexpr const char* kApplyRefusedText =
      "Errore interno: le posizioni non corrispondono piu' al tabellone, nessuna modifica "
      "effettuata.";

  CSwapPlayersRules();
  ~CSwapPlayersRules() override;
  CSwapPlayersRules(const CSwapPlayersRules&) = delete;
  CSwapPlayersRules& operator=(const CSwapPlayersRules&) = delete;

  // ---- What each panel provides ----
  // Writes the rows into the model: 1 written, 0 nothing written (a decided position would
  // change, or the model no longer has the rows' shape).
  virtual int ApplyRows() = 0;
  // Fills the rows (and the decided marks) from the model; the number of rows.
  virtual int LoadRows() = 0;
  virtual std::string GetTitle() const = 0;
  virtual std::string GetFileFilter() const = 0;
  virtual int GetKind() const = 0;

  // The columns of the list: "ID" (RowNumberText), "Nome" (RowName).
  enum Column : int { kIdColumn, kNameColumn };

  // ---- Opening ----
  // The rows from the model, the OK button hidden; the number of rows.
  int Open();
  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  const CSwapPositionRow& GetRow(int row) const { return m_rows.at(static_cast<size_t>(row)); }
  // "%d" of the row from 1.
  static std::string RowNumberText(int row);
  // The member's full display name, "< X >" for an empty position.
  std::string RowName(int row) const;
  bool IsRowBound(int row) const { return !GetRow(row).movable; }
  // The position's match is decided: nothing may move it.
  bool IsRowDecided(int row) const;
  // Colours as 0xRRGGBB: red text for a bound row, black otherwise; light grey background for
  // rows 0-1, 4-5, ..., white for rows 2-3, 6-7, ... (one band per first-round match).
  uint32_t RowTextColour(int row) const;
  static uint32_t RowBackgroundColour(int row);
  // The OK button appears after the first swap or complete import and stays.
  bool IsOkShown() const { return m_okShown; }

  // ---- Commands ----
  // "Scambia" with the selected rows: true when two rows were exchanged.
  bool Swap(std::vector<int> selected);
  // "Conferma": true when the rows were written and the dialog closes with OK.
  bool Confirm();

  // ---- CSV export and import ----
  // The name proposed by the export, made from the competition's code (empty: none proposed).
  void SetCompetitionCode(std::string code) { m_code = std::move(code); }
  std::string ProposedFileName() const;
  // The file's whole text (CR LF line ends).
  std::string CsvText() const;
  // 1 written, 0 when the file cannot be written.
  int ExportCsv(const std::string& path) const;
  // "Export CSV": the save dialog, then the file; a failure is told.
  void RunExport() const;
  // Reads the file and applies its ids to the rows; true when the whole file was applied.
  // Exchanges made before a stop stay in the rows.
  bool ImportCsv(const std::string& path);
  // "Import CSV": the open dialog, then ImportCsv; false when cancelled or stopped.
  bool RunImport();
  const std::vector<int32_t>& GetIdList() const { return m_ids; }

  // ---- Line reader ----
  int OnOpen(const char* path) override;
  int ProcessLine(char* line) override;
  int OnComplete(int code, const char* path) override;

 protected:
  // Whether a row takes part in the import (Top AB: not a placeholder); rows without member
  // never do.
  virtual bool TakesPartInImport(const CMember* member) const { return member != nullptr; }
  void ClearRows();
  void AddRow(const CSwapPositionRow& row, bool decided);

 private:
  bool ApplyIdList();

  std::vector<CSwapPositionRow> m_rows;
  std::vector<uint8_t> m_decided;  // by position, never travels
  std::vector<int32_t> m_ids;
  std::unordered_set<int32_t> m_seenIds;
  std::string m_code;
  bool m_okShown = false;
};

// The knock-out draw sheet's panel ("Scambio giocatori nell'eliminatoria").
class CSwapEliminRules : public CSwapPlayersRules {
 public:
  explicit CSwapEliminRules(CTreeTable* sheet) : m_sheet(sheet) {}
  int ApplyRows() override;
  int LoadRows() override;
  std::string GetTitle() const override { return "Scambio giocatori nell'eliminatoria"; }
  std::string GetFileFilter() const override { return "Import Base Tabellone (*.csv)|*.csv||"; }
  int GetKind() const override { return kKindElimin; }

 private:
  CTreeTable* m_sheet;
};

// The Top AB play's panel ("Scambio giocatori nel TopAB").
class CSwapTopABRules : public CSwapPlayersRules {
 public:
  static constexpr const char* kCannotAttachText = "Impossibile attivare il pannello scambi";

  // True, the play bound, when the competition is a Top AB in its Top X phase with a play.
  bool Attach(CTournament* tournament);
  CTopABPlay* GetPlay() const { return m_play; }
  int ApplyRows() override;
  int LoadRows() override;
  std::string GetTitle() const override { return "Scambio giocatori nel TopAB"; }
  std::string GetFileFilter() const override { return "Import Base TopAB (*.csv)|*.csv||"; }
  int GetKind() const override { return kKindTopAB; }

 protected:
  bool TakesPartInImport(const CMember* member) const override;

 private:
  CTopABPlay* m_play = nullptr;
};

// Top kind 171 and the current phase 3 (the Top X stage).
bool IsTopABInTopXPhase(CTournament* tournament);

// The competition's code made one plain file name component (its '/', '\', ':' and control
// characters made '_', leading dots dropped, "_" when nothing is left) with ".csv".
std::string SwapCsvFileName(const std::string& code);

}  // namespace qorn
