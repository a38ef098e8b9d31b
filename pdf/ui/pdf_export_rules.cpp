/*
 * Holds the state and decisions of the PDF export windows without any controls, talking to the
 * user through message and file prompts. CPdfExportRules keeps one export item for each
 * competition of the meeting and one set of global options. Modify and EditGlobalSettings load a
 * temporary rules object, let an editor callback change it, and write it back only when the
 * callback returns true. Each temporary object goes through load, Confirm and store in that order,
 * as the store step uses numbers that Confirm has parsed. Saving goes from the selection check
 * through the file name to the renderer, which receives the items and the options.
 */
#include "pdf/ui/pdf_export_rules.h"

#include <cctype>
#include <climits>
#include <cstdlib>

#include "document/meeting.h"
#include "foundation/log_sink.h"
#include "model/gara.h"
#include "model/gare.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_rend.h"
#include "platform/prompter.h"

namespace qorn {

namespace {

constexpr const char* kNoRowSelectedText = "Nessuna gara selezionata";
constexpr const char* kNothingToExportText = "Nessuna gara selezionata per l'export";
// The numbers in these texts repeat the bounds that the Confirm methods check, so a changed bound
// needs its text changed as well.
constexpr const char* kMinLevelText =
    "Il livello minimo di troncamento e' 2 (finale e seminfinali)";
constexpr const char* kMaxLevelText = "Il livello massimo di troncamento e' 11";
constexpr const char* kLevelFieldText = "Inserire un valore compreso fra 0 e 99";
constexpr const char* kDepthFieldText = "Inserire un valore compreso fra 0 e 10";
constexpr const char* kRenderFailedText = "Errore durante il rendering del pdf";
constexpr const char* kSavedText = "Dati esportati con successo";
constexpr const char* kBadExtensionText =
    "Il nome del file deve terminare con .pdf\nNessun file è stato salvato.";

// A whole number in lo..hi, blanks around it allowed.
bool ParseBounded(const std::string& text, int lo, int hi, int* value) {
  // Finds the first non-blank character, so digits below is never empty and digits[0] can be read.
  // On every refusal value is left untouched, which lets callers pass a member directly.
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return false;
  size_t end = text.find_last_not_of(" \t") + 1;
  std::string digits = text.substr(begin, end - begin);
  // One sign is allowed: " +7 " is cut to "+7", the check starts at index 1 and the result is 7.
  // "-3" also parses, and is then refused by a lower bound of 0.
  size_t i = (digits[0] == '+' || digits[0] == '-') ? 1 : 0;
  // Refuses a sign alone and anything over ten characters. Where long has 32 bits, strtol turns
  // 9999999999 into the largest long, which an upper bound below it still refuses.
  if (i == digits.size() || digits.size() > 10) return false;
  for (size_t j = i; j < digits.size(); ++j) {
    if (!std::isdigit(static_cast<unsigned char>(digits[j]))) return false;
  }
  const long parsed = std::strtol(digits.c_str(), nullptr, 10);
  if (parsed < lo || parsed > hi) return false;
  *value = static_cast<int>(parsed);
  return true;
}

// The default for m_factory. The renderer gets pointers to the meeting, the clubs and the options,
// all of which belong to the caller.
std::unique_ptr<CDocRend> MakePdfRenderer(CManifestazione* meeting, CSocieta* clubs,
                                          CDocRend::CPdfGlobalAttributes* options,
                                          const std::string& title) {
  auto rend = std::make_unique<CPdfRend>(meeting, clubs, options);
  rend->SetTitle(title);
  return rend;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Print properties

int CPrintPropsRules::CommonFlagState(const std::vector<CDocRend::CGaraExportItem>& items,
                                      int bit) {
  // Items with the bit set and clear are noted separately: both seen gives mixed, one kind gives
  // its own state. An empty list has neither and counts as unchecked.
  bool anySet = false;
  bool anyClear = false;
  for (const CDocRend::CGaraExportItem& item : items) {
    (item.Has(bit) ? anySet : anyClear) = true;
  }
  if (anySet && anyClear) return kTriMixed;
  return anySet ? kTriChecked : kTriUnchecked;
}

// The reverse of CommonFlagState for one item. With flags 0101 and bit 0010, checked gives 0111
// and unchecked leaves 0101; mixed returns the flags as they are, so rows that differed go on
// differing.
int CPrintPropsRules::ApplyFlagState(int flags, int bit, int state) {
  if (state == kTriUnchecked) return flags & ~bit;
  if (state == kTriChecked) return flags | bit;
  return flags;
}

// Reduces several rows to one set of states. Tree levels 3 and 3 give checked with level 3, 0 and
// 0 give unchecked, and 3 and 0 give mixed with level 0. An empty list ends as unchecked.
void CPrintPropsRules::LoadFromItems(const std::vector<CDocRend::CGaraExportItem>& items) {
  for (int i = 0; i < kPrintPropsContentCount; ++i) {
    m_content[i] = CommonFlagState(items, kPrintPropsContents[i]);
  }
  bool same = true;
  const int first = items.empty() ? 0 : items.front().GetTreeLevel();
  for (const CDocRend::CGaraExportItem& item : items) same = same && item.GetTreeLevel() == first;
  if (!same) {
    m_truncation = kTriMixed;
    m_level = 0;
  } else if (first > 0) {
    m_truncation = kTriChecked;
    m_level = first;
  } else {
    m_truncation = kTriUnchecked;
    m_level = 0;
  }
  UpdateLevelField();
}

// The field reads "0" and is disabled when there is no single usable level to show. That text
// still parses, so Confirm accepts it as long as truncation is not checked.
void CPrintPropsRules::UpdateLevelField() {
  if (m_level < kMinLevel || m_truncation == kTriMixed) {
    m_levelEnabled = false;
    m_levelText = "0";
  } else {
    m_levelEnabled = true;
    m_levelText = std::to_string(m_level);
  }
}

// Only the kExportTopX content can be clicked back to mixed, meaning that each row keeps its own
// value. For the others a click on mixed becomes unchecked, so after the first click they have two
// states.
void CPrintPropsRules::ContentClicked(int index, int state) {
  if (index < 0 || index >= kPrintPropsContentCount) return;
  if (state == kTriMixed && kPrintPropsContents[index] != kExportTopX) state = kTriUnchecked;
  m_content[index] = state;
}

// Mixed can come only from LoadFromItems: after one click the state is definite, and StoreToItems
// will then write one level to each row. The level text is kept as typed.
void CPrintPropsRules::TruncationClicked(int state) {
  m_truncation = state == kTriMixed ? kTriUnchecked : state;
  m_levelEnabled = m_truncation == kTriChecked;
}

// The text must be a number in the field's range even when truncation is off. The tighter limits
// apply only when it is checked: "15" passes the field's 0 to 99 but is then refused for exceeding
// 11. m_level changes only on success, and in the mixed state not at all.
bool CPrintPropsRules::Confirm() {
  int level = 0;
  if (!ParseBounded(m_levelText, 0, kMaxLevelField, &level)) {
    ShowMessage(kLevelFieldText, MessageKind::Warning, MessageButtons::Ok);
    return false;
  }
  if (m_truncation == kTriChecked) {
    if (level < kMinLevel) {
      ShowMessage(kMinLevelText, MessageKind::Warning, MessageButtons::Ok);
      return false;
    }
    if (level > kMaxLevel) {
      ShowMessage(kMaxLevelText, MessageKind::Warning, MessageButtons::Ok);
      return false;
    }
    m_level = level;
  } else if (m_truncation == kTriUnchecked) {
    m_level = 0;
  }
  return true;
}

// Starts from each item's own flags and changes only bits with a definite state, so other flags
// survive. The level of an item is written unless truncation is still mixed.
void CPrintPropsRules::StoreToItems(std::vector<CDocRend::CGaraExportItem>& items) const {
  for (CDocRend::CGaraExportItem& item : items) {
    int flags = item.GetFlags();
    for (int i = 0; i < kPrintPropsContentCount; ++i) {
      flags = ApplyFlagState(flags, kPrintPropsContents[i], m_content[i]);
    }
    item.SetFlags(flags);
    if (m_truncation != kTriMixed) item.SetTreeLevel(m_level);
  }
}

// ---------------------------------------------------------------------------------------------
// Global options

const std::vector<std::string>& CGlobPrintingRules::SortItems() {
  // The position in this list is the number kept in sortSubscribersBy, so reordering or inserting
  // items would change the meaning of options already stored. "regione", for example, is mode 5.
  static const std::vector<std::string> kItems = {
      "ID di iscrizione",  "cognome e nome", "punti in classifica (decrescente)",
      "numero di schiena", "nome societa'",  "regione"};
  return kItems;
}

// Numbered separately from SortItems: "cognome e nome" is 0 here and 1 there, so the two modes
// can't be exchanged.
const std::vector<std::string>& CGlobPrintingRules::GlobalSortItems() {
  static const std::vector<std::string> kItems = {"cognome e nome", "numero di schiena",
                                                  "nome societa'"};
  return kItems;
}

const char* CGlobPrintingRules::CheckText(int check) {
  switch (check) {
    case kGlobalMemberList:
      return "Includi la lista globale dei membri iscritti alla manifestazione";
    case kGlobalAbsentList:
      return "Includi la lista globale dei membri assenti/ritirati";
    case kTopPlayers:
      return "Includi per ogni gara un prospetto con le teste di serie";
    case kTreeLowerCaption:
      // Set, the leaves of the trees print the club's abbreviated name (clear: its code form).
      return "Esporta il nome abbreviato della societa' nelle foglie dell'albero "
             "dell'eliminatoria diretta.";
    case kNoPageOffsetter:
      return "Non inserire il marker di aiuto nella disposizione delle pagine nell'albero "
             "dell'eliminatoria diretta";
    case kCompactNotation:
      return "Utilizza la notazione compatta per i risultati nei gironi";
    case kEttu:
      return "Utilizza numerazione ETTU nelle foglie dell'albero dell'eliminatoria";
    default:
      return "";
  }
}

void CGlobPrintingRules::LoadFrom(const CDocRend::CPdfGlobalAttributes& options) {
  // Turns a stored mode that names no item into -1, shown as an empty combo. With six items, 5 is
  // kept while 6 and -2 become -1; testing the sign first keeps the cast to size_t sound.
  auto index = [](int mode, size_t count) {
    return mode >= 0 && static_cast<size_t>(mode) < count ? mode : -1;
  };
  sortIndex = index(options.sortSubscribersBy, SortItems().size());
  globalSortIndex = index(options.globalSortSubscribersBy, GlobalSortItems().size());
  checks[kGlobalMemberList] = options.includeGlobalMemberList;
  checks[kGlobalAbsentList] = options.includeGlobalAbsentMembersList;
  checks[kTopPlayers] = options.showTopPlayers;
  checks[kTreeLowerCaption] = options.treeLowerCaption;
  checks[kNoPageOffsetter] = options.noPageOffsetter;
  checks[kCompactNotation] = options.roundsCompactNotation;
  checks[kEttu] = options.useETTU;
  // The depth is shown as stored, even when out of range; Confirm then refuses it until the user
  // enters a valid one.
  m_depth = options.topABPrintableTreeMaxDepth;
  depthText = std::to_string(m_depth);
}

// Parses straight into m_depth, which keeps its earlier value on failure. StoreTo writes m_depth
// and not the text, so a new depth takes effect only after this has returned true.
bool CGlobPrintingRules::Confirm() {
  if (!ParseBounded(depthText, 0, kMaxDepth, &m_depth)) {
    ShowMessage(kDepthFieldText, MessageKind::Warning, MessageButtons::Ok);
    return false;
  }
  return true;
}

void CGlobPrintingRules::StoreTo(CDocRend::CPdfGlobalAttributes& options) const {
  // A combo left without a choice keeps the stored mode.
  if (sortIndex >= 0) options.sortSubscribersBy = sortIndex;
  if (globalSortIndex >= 0) options.globalSortSubscribersBy = globalSortIndex;
  options.includeGlobalMemberList = checks[kGlobalMemberList];
  options.includeGlobalAbsentMembersList = checks[kGlobalAbsentList];
  options.showTopPlayers = checks[kTopPlayers];
  options.treeLowerCaption = checks[kTreeLowerCaption];
  options.noPageOffsetter = checks[kNoPageOffsetter];
  options.roundsCompactNotation = checks[kCompactNotation];
  options.useETTU = checks[kEttu];
  options.topABPrintableTreeMaxDepth = m_depth;
}

// ---------------------------------------------------------------------------------------------
// The export list

const char* CPdfExportRules::ColumnHeading(int column) {
  static const char* const kHeadings[kColumnCount] = {"Sigla", "Nome gara", "Stato"};
  return column >= 0 && column < kColumnCount ? kHeadings[column] : "";
}

// Items follow the order of the meeting's list, so a row number is an index into m_items
// throughout this class. The viewer choice is held apart in m_viewerCheck until StoreOptions puts
// it back into the options.
CPdfExportRules::CPdfExportRules(CManifestazione& meeting, CSocieta* clubs)
    : m_meeting(meeting), m_clubs(clubs), m_factory(MakePdfRenderer) {
  m_options.Load();
  m_viewerCheck = m_options.viewerAutoRun;
  const CGare& gare = meeting.Gare();
  for (int i = 0; i < gare.Count(); ++i) m_items.emplace_back(gare.GetAt(i));
}

// The row is not checked here or in RowColour, so callers must pass 0 to RowCount() - 1. An item
// without a competition gives empty texts.
std::string CPdfExportRules::RowText(int row, int column) const {
  const CGara* gara = m_items[row].GetGara();
  if (gara == nullptr) return {};
  switch (column) {
    case kSiglaColumn:
      return gara->GetSigla();
    case kNameColumn:
      return gara->GetName();
    case kStatusColumn:
      return gara->GetStatusText();
    default:
      return {};
  }
}

CPdfExportRules::CRgb CPdfExportRules::RowColour(int row) const {
  switch (m_items[row].GetState()) {
    case 0:
      return {0xC0, 0xC0, 0xC0};
    case 2:
      return {0x00, 0x80, 0xFF};
    default:
      return {0, 0, 0};
  }
}

// Acts only on a real change of selection. A row that is already selected keeps the contents
// chosen through Modify, so ticking all rows does not reset them to kExportAll. Unticking clears
// the flags, and a later tick starts from kExportAll again.
bool CPdfExportRules::SetChecked(int row, bool on) {
  if (row < 0 || row >= RowCount()) return false;
  CDocRend::CGaraExportItem& item = m_items[row];
  if (item.IsSelected() == on) return false;
  item.SetFlags(on ? kExportAll : 0);
  return true;
}

void CPdfExportRules::CheckAll(bool on) {
  for (int row = 0; row < RowCount(); ++row) SetChecked(row, on);
}

// Drops row numbers out of range and edits copies, so a cancelled editor leaves the items
// untouched. False means that nothing was changed and no row needs redrawing.
bool CPdfExportRules::Modify(const std::vector<int>& rows, const PropsEditor& editor) {
  std::vector<int> valid;
  for (int row : rows) {
    if (row >= 0 && row < RowCount()) valid.push_back(row);
  }
  if (valid.empty()) {
    ShowMessage(kNoRowSelectedText, MessageKind::Warning, MessageButtons::Ok);
    return false;
  }
  std::vector<CDocRend::CGaraExportItem> copies;
  for (int row : valid) copies.push_back(m_items[row]);
  CPrintPropsRules props;
  props.LoadFromItems(copies);
  if (!editor(props)) return false;
  props.StoreToItems(copies);
  // copies[i] was taken from row valid[i], and both vectors keep that order.
  for (size_t i = 0; i < valid.size(); ++i) m_items[valid[i]] = copies[i];
  return true;
}

// Changes m_options in memory only, where the next save already uses them; they are written out by
// StoreOptions.
bool CPdfExportRules::EditGlobalSettings(const GlobalEditor& editor) {
  CGlobPrintingRules global;
  global.LoadFrom(m_options);
  if (!editor(global)) return false;
  global.StoreTo(m_options);
  return true;
}

// Checks the selection before asking for a file name. Returns 0 when nothing is selected, the
// prompt is cancelled or the name is refused; otherwise the result is that of SavePdf.
int CPdfExportRules::OnSavePdf() {
  bool any = false;
  for (const CDocRend::CGaraExportItem& item : m_items) any = any || item.IsSelected();
  if (!any) {
    ShowMessage(kNothingToExportText, MessageKind::Warning, MessageButtons::Ok);
    return 0;
  }
  const std::optional<std::string> path =
      AskSaveFile({.filter = kFilter, .defaultExtension = "pdf"});
  if (!path) return 0;
  return SaveTo(*path);
}

// The name is checked before the costly rendering starts, and an unsuitable one ends here with a
// message.
int CPdfExportRules::SaveTo(const std::string& chosenPath) {
  const std::string path = PdfExportFileName(chosenPath);
  if (path.empty()) {
    ShowMessage(kBadExtensionText, MessageKind::Warning, MessageButtons::Ok);
    return 0;
  }
  LogMessage(kLogDetail, "Inizio salvataggio file: %s", path.c_str());
  const int result = SavePdf(path, true);
  LogMessage(kLogDetail, "Terminato salvataggio file: %s", path.c_str());
  LogMessage(kLogDetail, "Processo terminato correttamente");
  return result;
}

// Returns 1 when saved, 0 when Save reports less than 1, and -1 when there is no renderer or
// Render does not return 1. The render error is shown whatever showMessages says; that flag
// governs the success message and the opening of the file.
int CPdfExportRules::SavePdf(const std::string& path, bool showMessages) {
  int saved = 0;
  {
    // The block ends the busy cursor and destroys the renderer before the success message waits
    // for the user and before another application opens the file.
    BusyCursor busy;
    std::unique_ptr<CDocRend> rend =
        m_factory(&m_meeting, m_clubs, &m_options, m_meeting.GetFullTitle());
    // The renderer must know the selected items before Render is called.
    if (rend) rend->SetSelection(m_items);
    if (!rend || rend->Render() != 1) {
      // Frees the renderer before the error message, which blocks until the user answers.
      rend.reset();
      ShowMessage(kRenderFailedText, MessageKind::Error, MessageButtons::Ok);
      return -1;
    }
    LogMessage(kLogDetail, "inizio scrittura su disco del file: %s", path.c_str());
    saved = rend->Save(path);
    LogMessage(kLogDetail, "scrittura effettuata: retcode=%d", saved);
  }
  if (saved < 1) return 0;
  if (showMessages) {
    ShowMessage(kSavedText, MessageKind::Information, MessageButtons::Ok);
    if (m_viewerCheck) CurrentPrompter().OpenWithDefaultApplication(path);
  }
  return 1;
}

// The viewer choice is copied back first, since Store writes only what m_options holds.
void CPdfExportRules::StoreOptions() {
  m_options.viewerAutoRun = m_viewerCheck;
  m_options.Store();
}

// Returns the path to write, or an empty string when its extension is not pdf. Case is ignored and
// kept: "Gara.PDF" passes unchanged, while "gara.pdfa" fails on its length of 4.
std::string PdfExportFileName(const std::string& chosenPath) {
  const std::string path = WithDefaultExtension(chosenPath, "pdf");
  const size_t slash = path.find_last_of('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.find_last_of('.');
  // A dot before the file name belongs to a folder. In "/out.d/report" the last dot is at 4 and
  // the name starts at 7, so that path has no extension.
  if (dot == std::string::npos || dot < nameStart) return {};
  const std::string extension = path.substr(dot + 1);
  if (extension.size() != 3) return {};
  static const char kPdf[] = "pdf";
  for (size_t i = 0; i < 3; ++i) {
    if (std::tolower(static_cast<unsigned char>(extension[i])) != kPdf[i]) return {};
  }
  return path;
}

}  // namespace qorn
