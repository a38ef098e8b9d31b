/*
 * Keeps an editable copy of the first-round positions, exchanges players in it by hand or from a
 * CSV list, and writes it back to the model on confirmation. A subclass fills the copy in LoadRows
 * and writes it in ApplyRows: one works on the leaves of a knock-out tree, the other on the
 * matches of a Top AB play. Swap and ApplyIdList work on m_rows, so the model keeps its players
 * until Confirm. Open has to come first, since selections and imported ids are checked against the
 * loaded rows.
 */
#include "views/swap_players_rules.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engines/ko_tree.h"
#include "engines/tree_table.h"
#include "formats/topab_play.h"
#include "foundation/text_helpers.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"

namespace qorn {

namespace {

constexpr int kTopABKind = 171;
constexpr int kTopXPhase = 3;

bool IsBlank(char c) { return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// The player id of the second field: leading blanks skipped, an optional sign, the digits;
// 0 when no digit follows. False when the number does not fit an int.
bool ReadIdField(const std::string& field, int64_t* value) {
  size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    ++i;
  }
  int64_t v = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    v = v * 10 + (field[i] - '0');
    // Stopping here keeps the 64-bit value from overflowing on a long digit string. One past
    // INT_MAX is let through because -2147483648 is a valid int; without the minus sign it is
    // refused below.
    if (v > static_cast<int64_t>(INT_MAX) + 1) return false;
  }
  v = negative ? -v : v;
  if (v > INT_MAX || v < INT_MIN) return false;
  *value = v;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CSwapPlayersRules

CSwapPlayersRules::CSwapPlayersRules() : CAsciiParser(kLineBufferSize) {}
CSwapPlayersRules::~CSwapPlayersRules() = default;

int CSwapPlayersRules::Open() {
  m_okShown = false;
  return LoadRows();
}

void CSwapPlayersRules::ClearRows() {
  m_rows.clear();
  m_decided.clear();
}

// m_rows and m_decided run in parallel, one entry each per position, so rows have to be added here
// and cleared together.
void CSwapPlayersRules::AddRow(const CSwapPositionRow& row, bool decided) {
  m_rows.push_back(row);
  m_decided.push_back(decided ? 1 : 0);
}

std::string CSwapPlayersRules::RowNumberText(int row) { return StringFormat("%d", row + 1); }

std::string CSwapPlayersRules::RowName(int row) const {
  const CMember* m = GetRow(row).member;
  return m != nullptr ? m->GetDisplayName(true) : std::string(kEmptyName);
}

// A row outside the list counts as not decided, so callers that need a valid index check the range
// themselves.
bool CSwapPlayersRules::IsRowDecided(int row) const {
  return row >= 0 && row < GetRowCount() && m_decided[static_cast<size_t>(row)] != 0;
}

uint32_t CSwapPlayersRules::RowTextColour(int row) const {
  return IsRowBound(row) ? 0xFF0000u : 0x000000u;
}

uint32_t CSwapPlayersRules::RowBackgroundColour(int row) {
  // Bit 1 changes every two rows: rows 0 and 1 are grey, 2 and 3 white, 4 and 5 grey again, which
  // bands the positions in pairs.
  return (row & 2) != 0 ? 0xFFFFFFu : 0xE8E8E8u;
}

// Tests run from hard to soft: a wrong selection or a decided row refuses outright, while a bound
// row just needs a Yes. Nothing is changed until they have passed, so a false return leaves the
// rows untouched.
bool CSwapPlayersRules::Swap(std::vector<int> selected) {
  if (selected.size() != 2 || selected[0] == selected[1]) {
    Say(kSelectTwoText);
    return false;
  }
  std::sort(selected.begin(), selected.end());
  const int a = selected[0];
  const int b = selected[1];
  // After sorting, a is the lower index and b the higher, so one test on each covers both ends of
  // the range.
  if (a < 0 || b >= GetRowCount()) {
    Say(kSelectTwoText);
    return false;
  }
  for (int r : {a, b}) {
    if (IsRowDecided(r)) {
      Say(StringFormat(kDecidedFormat, RowName(r).c_str()));
      return false;
    }
  }
  std::vector<std::string> bound;
  for (int r : {a, b}) {
    if (IsRowBound(r)) bound.push_back(RowName(r));
  }
  if (!bound.empty()) {
    const std::string question =
        bound.size() == 1 ? StringFormat(kOneBoundFormat, bound[0].c_str())
                          : StringFormat(kTwoBoundFormat, bound[0].c_str(), bound[1].c_str());
    if (ShowMessage(question, MessageKind::Question, MessageButtons::YesNo) != Answer::Yes) {
      return false;
    }
  }
  CSwapPositionRow& ra = m_rows[static_cast<size_t>(a)];
  CSwapPositionRow& rb = m_rows[static_cast<size_t>(b)];
  // The movable flag travels with its player. The leaf and the decided mark belong to the position
  // and stay behind, which ApplyRows relies on when it compares rows with the model.
  std::swap(ra.member, rb.member);
  std::swap(ra.movable, rb.movable);
  m_okShown = true;
  return true;
}

bool CSwapPlayersRules::Confirm() {
  if (ApplyRows() != 1) {
    Say(kApplyRefusedText);
    return false;
  }
  return true;
}

// ---- Export ----

std::string CSwapPlayersRules::ProposedFileName() const {
  // Without a code no name is proposed; SwapCsvFileName would turn an empty code into "_.csv".
  return m_code.empty() ? std::string() : SwapCsvFileName(m_code);
}

// Writes text that ProcessLine can read back: the '#' lines and the blank line after each second
// row are skipped there, and whatever follows the id is ignored. An empty position is written with
// id 0 and the name "<X>".
std::string CSwapPlayersRules::CsvText() const {
  std::string text = StringFormat("# export CSV giocatori nel %s\r\n#\r\n",
                                  GetKind() == kKindElimin ? "tabellone" : "TopAB");
  for (int i = 0; i < GetRowCount(); ++i) {
    const CSwapPositionRow& row = GetRow(i);
    // The id is padded to six characters, so id 42 in the first row gives "  1,", five spaces, "
    // 42" and ", ".
    text += StringFormat("  %d,     %6d, ", i + 1,
                         row.member != nullptr ? row.member->GetUniqueId() : 0);
    text += CsvQuotedField(row.member != nullptr ? row.member->GetDisplayName(true) : "<X>");
    if (!row.movable) text += ",  // vincolato non muovere";
    text += "\r\n";
    if (i % 2 == 1) text += "\r\n";
  }
  return text;
}

int CSwapPlayersRules::ExportCsv(const std::string& path) const {
  return WriteFileAtomic(path, CsvText()) ? 1 : 0;
}

void CSwapPlayersRules::RunExport() const {
  const std::optional<std::string> path = AskSaveFile(
      {.filter = GetFileFilter(), .defaultExtension = "csv", .initialName = ProposedFileName()});
  if (!path) return;
  const int result = ExportCsv(*path);
  if (result != 1) Say(StringFormat(kExportFailedFormat, result));
}

// ---- Import ----

bool CSwapPlayersRules::RunImport() {
  const std::optional<std::string> path = AskOpenFile(GetFileFilter(), "csv");
  if (!path) return false;
  return ImportCsv(*path);
}

bool CSwapPlayersRules::ImportCsv(const std::string& path) {
  // A result of 0 or less ends the import before any row is touched.
  if (ParseFile(path.c_str()) <= 0) return false;
  return ApplyIdList();
}

int CSwapPlayersRules::OnOpen(const char* /*path*/) {
  // Both collections start empty for each file; ids left from an earlier import would otherwise be
  // taken as repeated or as surplus lines.
  m_ids.clear();
  m_seenIds.clear();
  return 1;
}

// Takes the id from the second field. The first field has to be there but its number is not read:
// the order of the lines decides the position, so the first data line is for row 0 whatever number
// it carries.
int CSwapPlayersRules::ProcessLine(char* line) {
  const size_t length = std::strlen(line);
  // A piece as long as the buffer is the start of a longer line, which no position needs.
  if (length + 1 >= static_cast<size_t>(GetLineBufferSize())) return kLineTooLong;
  size_t first = 0;
  while (first < length && IsBlank(line[first])) ++first;
  if (first == length || line[first] == '#') return 1;

  std::vector<std::string> fields;
  std::string field;
  for (size_t i = 0; i <= length; ++i) {
    if (i == length || line[i] == ',') {
      // Empty fields are dropped, so "1,,42" yields "1" and "42". A field holding just a space is
      // kept, and as a second field it reads as id 0.
      if (!field.empty()) fields.push_back(field);
      field.clear();
      if (fields.size() >= 2) break;  // the rest is not used
    } else {
      field += line[i];
    }
  }
  if (fields.size() < 2) return kFewFields;
  int64_t id = 0;
  if (!ReadIdField(fields[1], &id) || id < 0) return kBadId;
  // Id 0 stands for an empty position and may occur many times, so it is left out of the test for
  // repeats.
  if (id > 0 && !m_seenIds.insert(static_cast<int32_t>(id)).second) return kRepeatedId;
  if (m_ids.size() >= m_rows.size()) return kTooManyLines;
  m_ids.push_back(static_cast<int32_t>(id));
  return 1;
}

// Turns the parser's final code into a message and passes the code on unchanged. Codes about one
// line leave the switch with a text and are reported with the line number; the others have a
// message of their own or, by default, none.
int CSwapPlayersRules::OnComplete(int code, const char* /*path*/) {
  const char* what = nullptr;
  switch (code) {
    case kFewFields:
      what = "troppi pochi campi";
      break;
    case kBadId:
      what = "valore ID non valido";
      break;
    case kRepeatedId:
      what = "valore ID ripetuto";
      break;
    case kLineTooLong:
      what = "linea troppo lunga";
      break;
    case kTooManyLines:
      Say(kCountMismatchText);
      return code;
    case kCannotOpen:
      Say(kFileNotFoundText);
      return code;
    case kReadError:
      Say(kIoErrorText);
      return code;
    default:
      return code;
  }
  Say(StringFormat(kLineErrorFormat, GetLineNumber(), what));
  return code;
}

// Brings the rows into the order of m_ids by exchanges, from the top down. With ids 10, 20, 30 in
// the rows and 30, 10, 20 wanted, row 0 trades with row 2 (30, 20, 10), then row 1 with row 2 (30,
// 10, 20), and row 2 already fits.
bool CSwapPlayersRules::ApplyIdList() {
  // Surplus lines were stopped while reading, so this catches a file with too few.
  if (m_ids.size() != m_rows.size()) {
    Say(kCountMismatchText);
    return false;
  }
  const int count = GetRowCount();
  for (int i = 0; i < count; ++i) {
    CSwapPositionRow& row = m_rows[static_cast<size_t>(i)];
    // A row that takes no part keeps its content, and the id listed for it is ignored.
    if (!TakesPartInImport(row.member)) continue;
    const int32_t want = m_ids[static_cast<size_t>(i)];
    if (row.member->GetUniqueId() == want) continue;
    int found = -1;
    // The search starts below row i because the rows above are already settled, and taking a
    // player from them would undo their order.
    for (int k = i + 1; k < count; ++k) {
      const CMember* m = m_rows[static_cast<size_t>(k)].member;
      if (TakesPartInImport(m) && m->GetUniqueId() == want) {
        found = k;
        break;
      }
    }
    if (found < 0) {
      Say(StringFormat(kNotFoundFormat, i, RowName(i).c_str()));
      return false;
    }
    for (int r : {i, found}) {
      if (IsRowBound(r) || IsRowDecided(r)) {
        Say(StringFormat(kBoundImportFormat, RowName(r).c_str()));
        return false;
      }
    }
    std::swap(row.member, m_rows[static_cast<size_t>(found)].member);
  }
  Say(StringFormat(kImportDoneFormat, GetKind() == kKindTopAB ? "TopAB" : "tabellone"),
      MessageKind::Information);
  m_okShown = true;
  return true;
}

// ---------------------------------------------------------------------------------------------
// CSwapEliminRules

namespace {

// The first-round match fed by a leaf, with the side it feeds; null when there is none.
CTMatch* LeafMatch(const CGTree* leaf, int* side) {
  const CGTree* node = leaf != nullptr ? leaf->GetParent() : nullptr;
  if (node == nullptr || node->GetMatch() == nullptr) return nullptr;
  if (node->GetLeft() == leaf) {
    *side = 0;
  } else if (node->GetRight() == leaf) {
    *side = 1;
  } else {
    return nullptr;
  }
  return node->GetMatch();
}

}  // namespace

// Makes one row per leaf, in the order of the sheet's leaves; ApplyRows depends on that order when
// it pairs rows with leaves again.
int CSwapEliminRules::LoadRows() {
  ClearRows();
  if (m_sheet == nullptr) return 0;
  for (CGTree* leaf : m_sheet->GetLeaves()) {
    CSwapPositionRow row;
    row.leaf = leaf;
    row.member = leaf != nullptr ? leaf->GetEntrant() : nullptr;
    int side = 0;
    const CTMatch* match = LeafMatch(leaf, &side);
    row.movable = match != nullptr && match->GetStatus() < kMatchInProgress;
    // A decided first-round match has sent its winner on: its players stay where they are.
    const bool decided = match != nullptr &&
                         (match->GetStatus() >= kMatchFinished || leaf->GetParent()->IsDecided());
    AddRow(row, decided);
  }
  return GetRowCount();
}

int CSwapEliminRules::ApplyRows() {
  if (m_sheet == nullptr) return 0;
  // Checked whole before anything is written.
  const std::vector<CGTree*>& leaves = m_sheet->GetLeaves();
  if (leaves.size() != static_cast<size_t>(GetRowCount())) return 0;
  for (int i = 0; i < GetRowCount(); ++i) {
    const CSwapPositionRow& row = GetRow(i);
    // The leaves must be the same objects in the same order as when the rows were loaded; if the
    // tree was rebuilt since, the whole write is refused.
    if (row.leaf != leaves[static_cast<size_t>(i)]) return 0;
    int side = 0;
    const CTMatch* match = LeafMatch(row.leaf, &side);
    if (match == nullptr) continue;
    const bool decided = match->GetStatus() >= kMatchFinished || row.leaf->GetParent()->IsDecided();
    // A match counts as decided if it is so now or was so at loading, which covers a result that
    // arrived while the panel was open. Its row must still hold the leaf's present entrant.
    if ((decided || IsRowDecided(i)) && row.member != row.leaf->GetEntrant()) return 0;
  }
  for (int i = 0; i < GetRowCount(); ++i) {
    const CSwapPositionRow& row = GetRow(i);
    int side = 0;
    CTMatch* match = LeafMatch(row.leaf, &side);
    if (match == nullptr) continue;
    // The player is held both by the leaf and by its match, so both are written to keep them in
    // agreement.
    row.leaf->SetEntrant(row.member);
    match->SetParticipant(side, row.member);
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// CSwapTopABRules

bool IsTopABInTopXPhase(CTournament* tournament) {
  return tournament != nullptr && tournament->GetTopKind() == kTopABKind &&
         tournament->GetCurrentPhase() == kTopXPhase;
}

bool CSwapTopABRules::Attach(CTournament* tournament) {
  // Cleared first, so a failed attach leaves no earlier play behind and LoadRows then gives no
  // rows.
  m_play = nullptr;
  if (!IsTopABInTopXPhase(tournament)) return false;
  m_play = dynamic_cast<CTopABPlay*>(tournament->GetTopXPlay());
  return m_play != nullptr;
}

// Empty positions and placeholders are left out of the import: they are neither moved nor found as
// a wanted id.
bool CSwapTopABRules::TakesPartInImport(const CMember* member) const {
  return member != nullptr && !member->IsPlaceholder();
}

namespace {

// A first-round Top AB match whose result has gone on: decided, or cancelled (both of its
// next matches then get a bye).
bool IsTopABMatchDecided(const CTMatch* match) {
  return match != nullptr && match->GetStatus() >= kMatchCancelled;
}

}  // namespace

int CSwapTopABRules::LoadRows() {
  ClearRows();
  if (m_play == nullptr || m_play->GetColumn(0) == nullptr) return 0;
  m_play->GetColumn(0)->RebindSlots();
  const int matches = m_play->GetStageMatchCount(0);
  for (int j = 0; j < matches; ++j) {
    const CTopABSlot* slot = m_play->GetColumnSlot(0, j);
    const CTMatch* match = slot != nullptr ? slot->match : nullptr;
    for (int side = 0; side < 2; ++side) {
      CSwapPositionRow row;
      row.member = match != nullptr ? match->GetParticipant(side) : nullptr;
      // With no match the status is -1, which is neither of the two values accepted as movable
      // below.
      const int status = match != nullptr ? match->GetEffectiveStatus() : -1;
      row.movable = row.member != nullptr && !row.member->IsPlaceholder() &&
                    (status == kMatchNotPlayable || status == kMatchPlayable);
      // A placeholder belongs to the play's own bookkeeping and never moves.
      const bool fixed = match == nullptr || IsTopABMatchDecided(match) ||
                         (row.member != nullptr && row.member->IsPlaceholder());
      AddRow(row, fixed);
    }
  }
  return GetRowCount();
}

// Works in two passes: the first compares each fixed position with the model and returns 0 on a
// difference, the second writes, so a refusal leaves no half-written round.
int CSwapTopABRules::ApplyRows() {
  if (m_play == nullptr || m_play->GetColumn(0) == nullptr) return 0;
  m_play->GetColumn(0)->RebindSlots();
  const int matches = m_play->GetStageMatchCount(0);
  // Each match owns two rows, match j having 2j and 2j + 1: row 5 is side 1 of match 2. Another
  // total means the round no longer fits the loaded rows.
  if (matches < 0 || 2 * matches != GetRowCount()) return 0;
  for (int j = 0; j < matches; ++j) {
    const CTopABSlot* slot = m_play->GetColumnSlot(0, j);
    const CTMatch* match = slot != nullptr ? slot->match : nullptr;
    for (int side = 0; side < 2; ++side) {
      const int r = 2 * j + side;
      const CMember* now = match != nullptr ? match->GetParticipant(side) : nullptr;
      // The state is read again from the match and joined with the mark kept at loading, so a
      // position fixed at either moment has to keep its present player.
      const bool fixed = match == nullptr || IsTopABMatchDecided(match) ||
                         (now != nullptr && now->IsPlaceholder()) || IsRowDecided(r);
      if (fixed && GetRow(r).member != now) return 0;
    }
  }
  for (int j = 0; j < matches; ++j) {
    CTMatch* match = m_play->GetColumnSlot(0, j)->match;
    match->SetParticipant(0, GetRow(2 * j).member);
    match->SetParticipant(1, GetRow(2 * j + 1).member);
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------

std::string SwapCsvFileName(const std::string& code) {
  // Characters are replaced first, then leading dots dropped and the extension added: "..A/1"
  // gives "A_1.csv", and "..." gives "_.csv".
  std::string name;
  for (char c : code) {
    const auto u = static_cast<unsigned char>(c);
    name += (c == '/' || c == '\\' || c == ':' || u < 32 || u == 127) ? '_' : c;
  }
  const size_t first = name.find_first_not_of('.');
  name = first == std::string::npos ? std::string() : name.substr(first);
  if (name.empty()) name = "_";
  return name + ".csv";
}

}  // namespace qorn
