/*
 * Keeps the state and decisions of the phase dialogs apart from their windows. A caller fills a
 * rules object, the dialog draws its rows from Columns and the text methods, and the buttons end
 * in methods that either change the object or tell a refusal and leave it as it was. The objects
 * hold plain pointers to groups, matches, members and the quorum interface, so those must outlive
 * the dialog. EditMatchOrder at the end runs one such cycle whole: fill, bind, run, then apply the
 * result to the group.
 */
#include "views/group_dialogs_rules.h"

#include <cinttypes>
#include <limits>
#include <set>

#include "engines/grouped_matches.h"
#include "engines/set_q_interface.h"
#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "model/match.h"
#include "model/member.h"
#include "platform/prompter.h"

namespace qorn {

namespace {

// A null member gives an empty name, so an empty place in a group still gets its row.
std::string NameOf(const CMember* member) {
  return member != nullptr ? member->GetDisplayName(true) : std::string();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CExchgRules

int CExchgRules::AddGroup(CGroupedMatches* group) {
  m_groups.push_back(group);
  return GetGroupCount();
}

std::vector<CDialogColumn> CExchgRules::Columns() {
  return {{"Pos", 50}, {"Nome", 220}, {"Società", 150}};
}

std::vector<std::string> CExchgRules::GroupItems() const {
  std::vector<std::string> items;
  if (m_preselected <= 0) return items;
  for (int i = 1; i <= GetGroupCount(); ++i) items.push_back(StringFormat("Girone #%d", i));
  return items;
}

// Turns the 1-based preselected number into a 0-based index: with three groups, 2 gives 1, while 0
// or 4 gives -1.
int CExchgRules::InitialGroup() const {
  if (m_preselected <= 0 || m_preselected > GetGroupCount()) return -1;
  return m_preselected - 1;
}

std::vector<std::array<std::string, CExchgRules::kColumnCount>> CExchgRules::PlayerRows(
    int group) const {
  std::vector<std::array<std::string, kColumnCount>> rows;
  if (group < 0 || group >= GetGroupCount()) return rows;
  const CGroupedMatches* g = m_groups[static_cast<size_t>(group)];
  if (g == nullptr) return rows;
  // A null player keeps its row, with blank name and club. Skipping it would shift the rows after
  // it, and the chosen row would no longer equal the player's index in the group.
  for (int i = 0; i < g->GetPlayerCount(); ++i) {
    const CMember* m = g->GetPlayer(i);
    rows.push_back({StringFormat("%d", i + 1), NameOf(m),
                    m != nullptr ? m->GetIdOrNoteText(false) : std::string()});
  }
  return rows;
}

// Both arguments are 0-based, and player must be a row of PlayerRows for the same group, since
// only a negative value is refused here. The group is checked first, so with neither selected only
// the missing group is told. After a refusal the earlier choices stand.
bool CExchgRules::Accept(int group, int player) {
  if (m_preselected <= 0) {
    m_chosenGroup = -1;
    m_chosenPlayer = -1;
    return true;
  }
  if (group < 0 || group >= GetGroupCount()) {
    Say(kNoGroupText);
    return false;
  }
  if (player < 0) {
    Say(kNoPlayerText);
    return false;
  }
  m_chosenGroup = group;
  m_chosenPlayer = player;
  return true;
}

// ---------------------------------------------------------------------------------------------
// CMatchSwapRules

void CMatchSwapRules::AddMatch(CTMatch* match) {
  // Once bound, the records hold indexes into m_players, so both lists are frozen against late
  // additions.
  if (m_bound) return;
  m_records.push_back({-1, -1, match});
}

void CMatchSwapRules::AddPlayer(CMember* member) {
  if (m_bound) return;
  m_players.push_back(member);
}

int CMatchSwapRules::BindPlayers() {
  // Cleared first, so a failed binding leaves the object unbound and open to AddMatch and
  // AddPlayer again.
  m_bound = false;
  auto find = [this](const CMember* m) {
    int found = -1;
    for (size_t i = 0; i < m_players.size(); ++i) {
      // The search runs on after a hit, which is how a later duplicate wins. The null test keeps a
      // missing participant from matching a null entry in the list.
      if (m != nullptr && m_players[i] == m) found = static_cast<int>(i);
    }
    return found;
  };
  for (Record& r : m_records) {
    if (r.match == nullptr) return 0;
    const int a = find(r.match->GetParticipant(0));
    const int b = find(r.match->GetParticipant(1));
    if (a < 0 || b < 0) return 0;
    r.first = a;
    r.second = b;
  }
  m_bound = true;
  return 1;
}

std::vector<CDialogColumn> CMatchSwapRules::Columns() {
  using A = CDialogColumn::Align;
  return {{"#", 35, A::Left},
          {"T1", 35, A::Centre},
          {"T2", 35, A::Centre},
          {"Giocatore 1", 140, A::Left},
          {"Giocatore 2", 140, A::Left}};
}

// Needs a successful BindPlayers first: it follows r.match without a test, and the indexes are
// still -1 before binding, which would show as 0.
std::vector<std::string> CMatchSwapRules::RowTexts(int row) const {
  if (row < 0 || row >= GetRowCount()) return {};
  const Record& r = m_records[static_cast<size_t>(row)];
  std::string a, b;
  r.match->GetParticipantName(0, a);
  r.match->GetParticipantName(1, b);
  return {StringFormat("%d", r.match->GetNumber()), StringFormat("%d", r.first + 1),
          StringFormat("%d", r.second + 1), a, b};
}

int CMatchSwapRules::MoveUp(int row) {
  if (row < 0 || row >= GetRowCount()) {
    Say(kNoMatchText);
    return -1;
  }
  if (row == 0) {
    Say(kFirstRowText);
    return -1;
  }
  // The whole record is swapped, so the player indexes travel with their match and no new binding
  // is needed.
  std::swap(m_records[static_cast<size_t>(row)], m_records[static_cast<size_t>(row - 1)]);
  return row - 1;
}

int CMatchSwapRules::MoveDown(int row) {
  if (row < 0 || row >= GetRowCount()) {
    Say(kNoMatchText);
    return -1;
  }
  if (row == GetRowCount() - 1) {
    Say(kLastRowText);
    return -1;
  }
  std::swap(m_records[static_cast<size_t>(row)], m_records[static_cast<size_t>(row + 1)]);
  return row + 1;
}

std::vector<CTMatch*> CMatchSwapRules::GetOrder() const {
  std::vector<CTMatch*> order;
  for (const Record& r : m_records) order.push_back(r.match);
  return order;
}

// ---------------------------------------------------------------------------------------------
// CQuickGAssentiRules

bool CQuickGAssentiRules::AddPlayer(CMember* member, uint8_t absent) {
  // The two vectors grow together, so one row index serves both.
  if (GetPlayerCount() >= kMaxPlayers) return false;
  m_players.push_back(member);
  // Any nonzero value is stored as 1, keeping the marks to 0 and 1.
  m_absent.push_back(absent != 0 ? 1 : 0);
  return true;
}

std::vector<CDialogColumn> CQuickGAssentiRules::Columns() {
  return {{"Assente", 60}, {"Giocatore", 300}};
}

std::vector<std::string> CQuickGAssentiRules::RowTexts(int row) const {
  if (row < 0 || row >= GetPlayerCount()) return {};
  return {StringFormat("%d", row + 1), NameOf(m_players[static_cast<size_t>(row)])};
}

bool CQuickGAssentiRules::IsAbsent(int row) const {
  return row >= 0 && row < GetPlayerCount() && m_absent[static_cast<size_t>(row)] != 0;
}

void CQuickGAssentiRules::Accept(const std::vector<bool>& checked, bool excludeAbsent) {
  for (size_t i = 0; i < checked.size() && i < m_absent.size(); ++i) {
    m_absent[i] = checked[i] ? 1 : 0;
  }
  m_exclude = excludeAbsent;
}

// ---------------------------------------------------------------------------------------------
// CNTExclusionRules

const std::array<const char*, 3> CNTExclusionRules::kChoiceTexts = {
    "Nessuna esclusione", "Escludi il giocatore senza squalificarlo",
    "Escludi e squalifica il giocatore"};

void CNTExclusionRules::SetFromFlags(int32_t flags) {
  // Bit 1 is tested first because choice 2 is stored as both bits: flags 0x3 must give 2, not 1.
  if ((flags & 0x2) != 0) {
    m_choice = 2;
  } else if ((flags & 0x1) != 0) {
    m_choice = 1;
  } else {
    m_choice = 0;
  }
  // Remembered as the reference for the lock and for telling in ApplyToFlags whether anything
  // changed.
  m_loadedChoice = m_choice;
}

bool CNTExclusionRules::IsChoiceEnabled(int choice) const {
  if (choice < 0 || choice > 2) return false;
  if (!m_locked) return true;
  // The family comes from the loaded choice, not the current one: loaded 1 allows 1 and 2, loaded
  // 0 only 0. Before SetFromFlags has run, the current choice stands in.
  const int family = m_loadedChoice >= 0 ? m_loadedChoice : m_choice;
  return family == 0 ? choice == 0 : choice != 0;
}

bool CNTExclusionRules::SetChoice(int choice) {
  if (!IsChoiceEnabled(choice)) return false;
  m_choice = choice;
  return true;
}

void CNTExclusionRules::ApplyToFlags(int32_t* flags) const {
  if (flags == nullptr || m_choice == m_loadedChoice) return;
  // Both bits are cleared before the new ones are set. Flags 0x15 loaded as choice 1 and changed
  // to 2 become 0x14, then 0x17.
  int32_t f = *flags & ~int32_t{0x3};
  if (m_choice >= 1) f |= 0x1;
  if (m_choice == 2) f |= 0x2;
  *flags = f;
}

// ---------------------------------------------------------------------------------------------
// CSorteggioGironeRules

std::string CSorteggioGironeRules::GetSeedText() const { return StringFormat("%u", m_seed); }

uint32_t CSorteggioGironeRules::Generate() {
  CPRNG* prng = CPRNG::GetInstance();
  // Without a generator the present seed is kept and returned.
  if (prng != nullptr) m_seed = prng->NextUInt32();
  return m_seed;
}

std::string CSorteggioGironeRules::RangeErrorText() {
  // The limit does not fit a signed 32-bit int, hence the 64-bit argument with its matching format
  // macro.
  return StringFormat("Seme invalido. Deve essere compreso fra 0 e %" PRId64 ".",
                      int64_t{4294967295});
}

bool CSorteggioGironeRules::Accept(const std::string& text) {
  // A signed decimal number between blanks; one beyond the 64-bit range is out of range too.
  const std::string t = TrimString(text);
  size_t i = 0;
  bool negative = false;
  // Consumes one optional sign; a text that is empty or only a sign then fails as a parse error.
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  if (i >= t.size()) {
    Say(kParseErrorText);
    return false;
  }
  bool tooLarge = false;
  uint64_t value = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') {
      Say(kParseErrorText);
      return false;
    }
    // Tested before multiplying, so value * 10 + 9 cannot wrap around. The loop still reads on
    // after an overflow, so a stray letter further along is told as a parse error rather than a
    // range error.
    if (value > (std::numeric_limits<uint64_t>::max() - 9) / 10) tooLarge = true;
    if (!tooLarge) value = value * 10 + static_cast<uint64_t>(t[i] - '0');
  }
  // "-0" passes as 0, "-1" and "4294967296" are out of range.
  if (tooLarge || (negative && value != 0) || value > 4294967295u) {
    Say(RangeErrorText());
    return false;
  }
  m_seed = static_cast<uint32_t>(value);
  return true;
}

// ---------------------------------------------------------------------------------------------
// CSetQurumModRules

const std::array<const char*, 3> CSetQurumModRules::kChoiceTexts = {"2 set su 3", "3 set su 5",
                                                                    "4 set su 7"};

bool CSetQurumModRules::Accept() const {
  if (m_choice < 0) {
    Say(kNoChoiceText);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// CSetQuroumRules

void CSetQuroumRules::Load(CSetQInterface* quorum) {
  m_quorum = quorum;
  m_records.clear();
  if (quorum == nullptr) return;
  const int end = quorum->GetLevelCount();
  // Levels that cannot be read are skipped, so a row number need not equal its level; r.level
  // keeps the link for Accept.
  for (int level = quorum->GetFirstLevel(); level < end; ++level) {
    const bool changeable = quorum->IsLevelChangeable(level);
    int sets = -1;
    if (quorum->GetLevelSetsToWin(level, sets) < 0) continue;
    Record r;
    r.level = level;
    r.setsToWin = sets;
    r.changeable = changeable;
    if (!quorum->GetLevelName(level, r.name)) r.name = kUnknownName;
    m_records.push_back(r);
  }
}

std::vector<CDialogColumn> CSetQuroumRules::Columns() {
  return {{"Livello", 200}, {"Set quorum", 90}};
}

std::string CSetQuroumRules::QuorumText(int row) const {
  if (row < 0 || row >= GetRowCount()) return {};
  const Record& r = m_records[static_cast<size_t>(row)];
  // Winning n sets takes at most 2n - 1: 3 gives "3/5".
  std::string text = StringFormat("%d/%d", r.setsToWin, 2 * r.setsToWin - 1);
  if (!r.changeable) text += " [Bloccato]";
  return text;
}

// Rows outside the list are dropped before anything is judged. One locked row refuses the whole
// selection, and preset is written only on success.
bool CSetQuroumRules::BeginModify(const std::vector<int>& rows, int* preset) const {
  std::vector<int> valid;
  for (int row : rows) {
    if (row >= 0 && row < GetRowCount()) valid.push_back(row);
  }
  if (valid.empty()) {
    Say(kNoSelectionText);
    return false;
  }
  std::set<int> sets;
  for (int row : valid) {
    const Record& r = m_records[static_cast<size_t>(row)];
    if (!r.changeable) {
      Say(valid.size() == 1 ? kLockedOneText : kLockedManyText);
      return false;
    }
    sets.insert(r.setsToWin);
  }
  if (preset != nullptr) {
    // Rows that all need 3 sets give preset 1. A common value outside 2 to 4, such as 5, has no
    // option and gives -1, like mixed rows.
    const int common = sets.size() == 1 ? *sets.begin() - 2 : -1;
    *preset = common >= 0 && common < 3 ? common : -1;
  }
  return true;
}

// Changes the records only; the interface sees nothing until Accept.
void CSetQuroumRules::ApplyModify(const std::vector<int>& rows, int choice) {
  if (choice < 0 || choice > 2) return;
  for (int row : rows) {
    if (row < 0 || row >= GetRowCount()) continue;
    Record& r = m_records[static_cast<size_t>(row)];
    if (r.changeable) r.setsToWin = choice + 2;
  }
}

int CSetQuroumRules::Accept() {
  if (m_quorum == nullptr) return 0;
  int written = 0;
  bool refused = false;
  for (const Record& r : m_records) {
    // Asks the interface again instead of using r.changeable, so a level locked since Load is
    // passed over and not counted as a refusal.
    if (!m_quorum->IsLevelChangeable(r.level)) continue;
    if (m_quorum->SetLevelSetsToWin(r.level, r.setsToWin, true) >= 1) {
      ++written;
    } else {
      refused = true;
    }
  }
  // Told once after the loop, however many levels were refused; those accepted stay written.
  if (refused) ShowMessage(kInternalErrorText, MessageKind::Error, MessageButtons::Ok);
  return written;
}

int EditMatchOrder(CGroupedMatches& group, int number,
                   const std::function<bool(CMatchSwapRules&)>& run, const char* refusedText) {
  CMatchSwapRules rules;
  rules.SetCaption(StringFormat("Girone #%d", number));
  // The rules keep the addresses of the group's own matches, so run must not add or remove matches
  // in the group.
  for (CTMatch& m : group.GetMatchVector()) rules.AddMatch(&m);
  for (int i = 0; i < group.GetPlayerCount(); ++i) rules.AddPlayer(group.GetPlayer(i));
  if (rules.BindPlayers() != 1) {
    ShowMessage(
        "Errore interno, impossibile utilizzare il pannello di modifica della sequenza degli "
        "incontri",
        MessageKind::Plain, MessageButtons::Ok);
    return -1;
  }
  // An empty run counts as a cancel.
  if (!run || !run(rules)) return 0;
  const int result = group.ApplyMatchOrder(rules.GetOrder());
  if (result < 0) {
    ShowMessage(refusedText, MessageKind::Plain, MessageButtons::Ok);
    return -2;
  }
  // A result of 0 from the group means that nothing changed, and is returned like a cancel.
  return result > 0 ? 1 : 0;
}

}  // namespace qorn
