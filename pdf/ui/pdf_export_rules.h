// The rules of the whole-meeting PDF export, without a screen: the list of the meeting's
// competitions with their check boxes and contents ("Esportazione dati in PDF"), the print
// properties of the selected rows ("Parametri esportazione dati"), the global PDF options
// ("Impostazioni globali export PDF") and "Salva PDF" (the file name, the renderer, the file and
// the viewer). The windows (pdf_export_dlg.h) only lay out the controls and move values between
// them and these classes. Every message and the save dialog go through the current prompter.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pdf/doc_rend.h"

namespace qorn {

class CManifestazione;
class CSocieta;

// The state of a three-state check box.
inline constexpr int kTriUnchecked = 0;
inline constexpr int kTriChecked = 1;
inline constexpr int kTriMixed = 2;

// The content bits, in the order of the print properties' check boxes.
inline constexpr int kPrintPropsContentCount = 5;
inline constexpr int kPrintPropsContents[kPrintPropsContentCount] = {
    kExportEntries, kExportGroups, kExportPartialRanking, kExportKnockout, kExportTopX};

// "Parametri esportazione dati": the contents and the tree truncation of one or more records.
class CPrintPropsRules {
 public:
  static constexpr int kMinLevel = 2;
  static constexpr int kMaxLevel = 11;
  static constexpr int kMaxLevelField = 99;  // what the level field takes at all

  // Each content box is clear, set or mixed over the records; the truncation box is set with the
  // records' common level above 0, clear when every level is 0, mixed (level 0) when they differ.
  void LoadFromItems(const std::vector<CDocRend::CGaraExportItem>& items);
  // Each content bit follows its box (a mixed box leaves it as it is); the level is written unless
  // the truncation box is mixed; the state follows the flags.
  void StoreToItems(std::vector<CDocRend::CGaraExportItem>& items) const;

  // 0 clear, 1 set, 2 mixed: the bit over the records.
  static int CommonFlagState(const std::vector<CDocRend::CGaraExportItem>& items, int bit);
  static int ApplyFlagState(int flags, int bit, int state);

  int GetContentState(int index) const { return m_content[index]; }
  // A click left the box in state: the first four boxes go from mixed to clear (the person only
  // alternates set and clear there); the Top X box keeps all three states.
  void ContentClicked(int index, int state);
  int GetTruncationState() const { return m_truncation; }
  // A click on the truncation box: mixed becomes clear; the level field is on exactly when set.
  void TruncationClicked(int state);

  int GetLevel() const { return m_level; }
  // The level field: on, with the level, while the box is set with a level of 2 or more (or after
  // a click set the box); off with "0" otherwise.
  bool IsLevelEnabled() const { return m_levelEnabled; }
  const std::string& GetLevelText() const { return m_levelText; }
  void SetLevelText(const std::string& text) { m_levelText = text; }

  // "Conferma": false, with a message, when the field holds no level 0..99, or when the box is set
  // with a level below 2 or above 11 (the dialog stays); a clear box sets the level to 0.
  bool Confirm();

 private:
  void UpdateLevelField();

  int m_content[kPrintPropsContentCount] = {};
  int m_truncation = kTriUnchecked;
  int m_level = 0;
  bool m_levelEnabled = false;
  std::string m_levelText = "0";
};

// "Impostazioni globali export PDF": the options as the dialog shows them.
class CGlobPrintingRules {
 public:
  // The two combos' items, in order (the item index is the sort mode).
  static const std::vector<std::string>& SortItems();
  static const std::vector<std::string>& GlobalSortItems();

  // The seven option boxes, in the order of the dialog.
  enum Check {
    kGlobalMemberList,
    kGlobalAbsentList,
    kTopPlayers,
    kTreeLowerCaption,
    kNoPageOffsetter,
    kCompactNotation,
    kEttu,
  };
  static constexpr int kCheckCount = 7;
  static const char* CheckText(int check);

  static constexpr int kMaxDepth = 10;

  void LoadFrom(const CDocRend::CPdfGlobalAttributes& options);
  // "Conferma": false, with a message, when the depth field holds no number 0..10.
  bool Confirm();
  void StoreTo(CDocRend::CPdfGlobalAttributes& options) const;

  // Combo indexes; -1 when the stored mode is none of the items.
  int sortIndex = 0;
  int globalSortIndex = 0;
  bool checks[kCheckCount] = {};
  std::string depthText;

 private:
  int m_depth = 0;
};

// "Esportazione dati in PDF": the selection records of the meeting's competitions, the options
// and "Salva PDF".
class CPdfExportRules {
 public:
  // Makes the renderer of one save (the program's: a PDF renderer over a new PDF document).
  using RendererFactory = std::function<std::unique_ptr<CDocRend>(
      CManifestazione* meeting, CSocieta* clubs, CDocRend::CPdfGlobalAttributes* options,
      const std::string& title)>;
  using PropsEditor = std::function<bool(CPrintPropsRules&)>;
  using GlobalEditor = std::function<bool(CGlobPrintingRules&)>;

  // The list's columns: "Sigla", "Nome gara", "Stato".
  enum Column : int { kSiglaColumn, kNameColumn, kStatusColumn, kColumnCount };
  static const char* ColumnHeading(int column);

  static constexpr const char* kFilter = "File formato PDF (*.pdf)|*.pdf||";

  // One record per competition of the meeting (everything, the whole tree); the options are read
  // from the profile and the viewer box takes their viewer option.
  CPdfExportRules(CManifestazione& meeting, CSocieta* clubs);

  void SetRendererFactory(RendererFactory factory) { m_factory = std::move(factory); }

  int RowCount() const { return static_cast<int>(m_items.size()); }
  std::string RowText(int row, int column) const;
  bool IsChecked(int row) const { return m_items[row].IsSelected(); }
  // The row's text colour by its state: 0 light grey, 1 black, 2 blue.
  struct CRgb {
    unsigned char r, g, b;
    bool operator==(const CRgb&) const = default;
  };
  CRgb RowColour(int row) const;
  // A row's box went on (everything again) or off (nothing); the level stays. False when the
  // box already agreed with the record (nothing changed).
  bool SetChecked(int row, bool on);
  // "Selez. tutto" / "Deselzi. tutto": every row through SetChecked.
  void CheckAll(bool on);

  const std::vector<CDocRend::CGaraExportItem>& Items() const { return m_items; }
  std::vector<CDocRend::CGaraExportItem>& Items() { return m_items; }
  CDocRend::CPdfGlobalAttributes& Options() { return m_options; }

  bool GetViewerCheck() const { return m_viewerCheck; }
  void SetViewerCheck(bool on) { m_viewerCheck = on; }

  // "Modifica" on the highlighted rows: none gives "Nessuna gara selezionata"; else the editor
  // runs on their records and, when confirmed, they take its choices. True when rows changed.
  bool Modify(const std::vector<int>& rows, const PropsEditor& editor);
  // "Impostazioni globali": true when the options changed.
  bool EditGlobalSettings(const GlobalEditor& editor);

  // "Salva PDF": no checked row gives "Nessuna gara selezionata per l'export"; then the save
  // dialog and the file (see SaveTo). The result of SavePdf, or 0 when nothing was saved.
  int OnSavePdf();
  // The chosen name: without an extension ".pdf" is added; a ".pdf" in any case is kept; any
  // other extension is refused with a message and nothing is saved (0).
  int SaveTo(const std::string& chosenPath);
  // 1 saved (with messages: "Dati esportati con successo", then the viewer when its box is set);
  // 0 not written; -1 the render failed ("Errore durante il rendering del pdf"), no file.
  int SavePdf(const std::string& path, bool showMessages);

  // The viewer option takes the box and the options are written to the profile (when the window
  // closes, whichever way).
  void StoreOptions();

 private:
  CManifestazione& m_meeting;
  CSocieta* m_clubs;
  CDocRend::CPdfGlobalAttributes m_options;
  std::vector<CDocRend::CGaraExportItem> m_items;
  bool m_viewerCheck = false;
  RendererFactory m_factory;
};

// The name the file is saved under: the chosen one, with ".pdf" added when it has no extension;
// empty when it has another extension than ".pdf" (compared without regard to case).
std::string PdfExportFileName(const std::string& chosenPath);

}  // namespace qorn
