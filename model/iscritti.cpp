#include "model/iscritti.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/log_levels.h"
#include "foundation/log_sink.h"
#include "foundation/text_helpers.h"
#include "model/member.h"
#include "model/my_file.h"

namespace qorn {

namespace {

bool g_autoBibNumbers = true;
int g_nextBibNumber = 1;

constexpr const char* kEntriesTag = "ISHD";
// The kind of placeholder that marks a qualifier.
constexpr int kQualifierPlaceholderKind = 3;
// The most entries an entry record makes room for before it has read them.
constexpr int32_t kEntriesReservedAtOnce = 4096;

bool IsValidEntryCodes(int kind, int32_t placeholderNumber) {
  return kind >= 0 && kind <= kMaxEntryKind && placeholderNumber >= 0 &&
         placeholderNumber <= kMaxPlaceholderNumber;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// The lowest number from 1 to 99999 not in use; 0 when all are.
int32_t LowestFree(const std::vector<bool>& used) {
  for (int32_t n = 1; n <= kMaxPlaceholderNumber; ++n) {
    if (!used[static_cast<size_t>(n)]) return n;
  }
  return 0;
}

void MarkUsed(std::vector<bool>& used, int32_t number) {
  if (number >= 1 && number <= kMaxPlaceholderNumber) used[static_cast<size_t>(number)] = true;
}

}  // namespace

bool AutoBibNumbers() { return g_autoBibNumbers; }
void SetAutoBibNumbers(bool on) { g_autoBibNumbers = on; }
int NextBibNumber() { return g_nextBibNumber; }
void SetNextBibNumber(int number) { g_nextBibNumber = number; }

void ResetEntryProcessValues() {
  g_autoBibNumbers = true;
  g_nextBibNumber = 1;
}

bool AmountToCents(double amount, int32_t* cents) {
  if (cents == nullptr || !std::isfinite(amount)) return false;
  const double rounded = std::round(amount * 100.0);
  if (rounded < static_cast<double>(INT32_MIN) || rounded > static_cast<double>(INT32_MAX)) {
    return false;
  }
  *cents = static_cast<int32_t>(rounded);
  return true;
}

// ---------------------------------------------------------------------------------------------
// CIscrizione

bool CIscrizione::SetFee(double amount) {
  int32_t cents = 0;
  if (!(amount >= 0.0) || !AmountToCents(amount, &cents) || cents >= 100000) return false;
  fee = cents;
  return true;
}

// ---------------------------------------------------------------------------------------------
// CIscritti

CIscritti::~CIscritti() { Clear(); }

void CIscritti::Clear() {
  // The containers are emptied first: a release may destroy a pair, which releases its components.
  std::vector<CHeldEntry> entries;
  entries.swap(m_entries);
  m_numbers.clear();
  // The members lie far apart in memory: each is asked for a few steps before it is released.
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i + kAhead < entries.size() && entries[i + kAhead].member != nullptr) {
      entries[i + kAhead].member->Prefetch();
    }
    entries[i].held.Reset();
  }
}

int CIscritti::TakeNextBibNumber() {
  const int number = g_nextBibNumber;
  if (g_nextBibNumber < INT_MAX) ++g_nextBibNumber;
  return number;
}

int32_t CIscritti::LowestFreePlaceholderNumber() const {
  std::vector<bool> used(static_cast<size_t>(kMaxPlaceholderNumber) + 1, false);
  for (const CIscrizione& e : m_entries) {
    if (e.kind != kEntryOrdinary) MarkUsed(used, e.placeholderNumber);
  }
  return LowestFree(used);
}

int CIscritti::Add(CMemberRef held, int32_t fee) {
  CMember* member = held.Get();
  if (member == nullptr || Count() >= kMaxEntries || m_numbers.count(member) != 0) return 0;
  CHeldEntry entry;
  entry.member = member;
  entry.fee = fee;
  // The placeholder number is settled before the member is touched, so that a refusal changes
  // nothing (not even the bib counter).
  if (member->IsPlaceholder()) {
    entry.placeholderNumber = LowestFreePlaceholderNumber();
    if (entry.placeholderNumber == 0) return 0;
    entry.kind = kEntryPlaceholder;
  }
  if (!member->IsLeader() && member->GetBibNumber() < 1 && g_autoBibNumbers) {
    member->SetBibNumber(TakeNextBibNumber());
  }
  entry.held = std::move(held);
  m_entries.push_back(std::move(entry));
  const int32_t number = Count();
  m_numbers[member] = number;
  member->SetLastEntryNumber(number);
  return 1;
}

int CIscritti::IndexOf(const CMember* member) const {
  const auto it = m_numbers.find(member);
  return it == m_numbers.end() ? -1 : it->second;
}

CMember* CIscritti::GetMember(int index) const {
  const CIscrizione* e = GetEntryPtr(index);
  return e != nullptr ? e->member : nullptr;
}

const CIscrizione* CIscritti::GetEntryPtr(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &m_entries[static_cast<size_t>(index)];
}

bool CIscritti::GetEntry(int index, CIscrizione* out) const {
  const CIscrizione* e = GetEntryPtr(index);
  if (e == nullptr || out == nullptr) return false;
  *out = *e;
  return true;
}

bool CIscritti::GetEntryOf(const CMember* member, CIscrizione* out) const {
  const int number = IndexOf(member);
  if (number < 1) return false;
  const CIscrizione* e = GetEntryPtr(number - 1);
  if (e == nullptr || e->member != member) return false;
  return GetEntry(number - 1, out);
}

bool CIscritti::SetEntry(int index, const CIscrizione& entry) {
  if (index < 0 || index >= Count()) return false;
  CIscrizione& e = m_entries[static_cast<size_t>(index)];
  if (entry.member != e.member || !IsValidEntryCodes(entry.kind, entry.placeholderNumber)) {
    return false;
  }
  e.fee = entry.fee;
  e.flags = entry.flags;
  e.text = entry.text;
  e.kind = entry.kind;
  e.placeholderNumber = entry.placeholderNumber;
  return true;
}

bool CIscritti::SetEntryOf(const CMember* member, const CIscrizione& entry) {
  const int number = IndexOf(member);
  if (number < 1) return false;
  return SetEntry(number - 1, entry);
}

std::vector<CMember*> CIscritti::GetMembers() const {
  std::vector<CMember*> members;
  members.reserve(m_entries.size());
  for (const CIscrizione& e : m_entries) members.push_back(e.member);
  return members;
}

CMember* CIscritti::FindByName(const std::string& text) const {
  for (const CIscrizione& e : m_entries) {
    if (EqualsIgnoringAsciiCase(e.member->GetDisplayName(true), text)) return e.member;
  }
  return nullptr;
}

const CMember* CIscritti::FindSameBib(const CMember* member) const {
  for (const CIscrizione& e : m_entries) {
    const CMember* found = e.member->FindSameBib(member);
    if (found != nullptr) return found;
  }
  return nullptr;
}

CMember* CIscritti::FindTeamOf(const CMember* member) const {
  if (member == nullptr) return nullptr;
  for (const CIscrizione& e : m_entries) {
    if (e.member->IsLeader() && e.member->Contains(member)) return e.member;
  }
  return nullptr;
}

int CIscritti::IndexOfPerson(const CMember* member) const {
  if (member == nullptr) return 0;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const CMember* m = m_entries[i].member;
    if (m == member || (m->IsLeader() && m->Contains(member))) return static_cast<int>(i) + 1;
  }
  return 0;
}

int CIscritti::CountPaying() const {
  int count = 0;
  for (const CIscrizione& e : m_entries) {
    if (e.fee > 0) ++count;
  }
  return count;
}

int64_t CIscritti::TotalFees() const {
  int64_t total = 0;
  for (const CIscrizione& e : m_entries) total += e.fee;
  return total;
}

namespace {

// Calls visit with every person entered: the components of a pair or team, or the member itself.
template <class Entries, class Visit>
void ForEachPerson(const Entries& entries, Visit visit) {
  for (const CIscrizione& e : entries) {
    if (e.member->IsLeader()) {
      const int n = e.member->ComponentCount();
      for (int i = 0; i < n; ++i) {
        if (CMember* c = e.member->ComponentAt(i)) visit(c);
      }
    } else {
      visit(e.member);
    }
  }
}

}  // namespace

int CIscritti::CollectPersons(std::set<CMember*>& persons) const {
  int added = 0;
  ForEachPerson(m_entries, [&](CMember* person) {
    if (persons.insert(person).second) ++added;
  });
  return added;
}

void CIscritti::AppendPersons(std::vector<const CMember*>& persons) const {
  ForEachPerson(m_entries, [&](CMember* person) { persons.push_back(person); });
}

int CIscritti::ListByKind(std::vector<std::pair<int, CMember*>>& out, int8_t kind) const {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].kind == kind) out.emplace_back(static_cast<int>(i), m_entries[i].member);
  }
  std::sort(out.begin(), out.end(),
            [](const std::pair<int, CMember*>& a, const std::pair<int, CMember*>& b) {
              if (a.first != b.first) return a.first < b.first;
              return std::less<CMember*>()(a.second, b.second);
            });
  return static_cast<int>(out.size());
}

CMemberRef CIscritti::NewPlaceholderMember() {
  CMemberRef member = CMemberRef::Adopt(new CMember(1));
  member->SetPlaceholderKind(kQualifierPlaceholderKind, 0);
  return member;
}

int CIscritti::RenameQualifierPlaceholders() {
  int count = 0;
  for (const CIscrizione& e : m_entries) {
    if (e.kind != kEntryPlaceholder) continue;
    e.member->SetName(StringFormat("@qualificato%02d", e.placeholderNumber));
    ++count;
  }
  return count;
}

bool CIscritti::ReplaceMember(const CEntrySubstitution& s) {
  const int number = IndexOf(s.oldMember);
  if (number < 1 || number > Count()) return false;
  CHeldEntry& e = m_entries[static_cast<size_t>(number - 1)];
  if (e.member != s.oldMember || e.kind != s.expectedKind) return false;
  // The new member must be a member not yet entered, or the list would hold it twice.
  if (s.newMember == nullptr || s.newMember == s.oldMember || m_numbers.count(s.newMember) != 0 ||
      !IsValidEntryCodes(s.newKind, e.placeholderNumber)) {
    return false;
  }
  if (s.checkOnly) return true;
  CMember* oldMember = s.oldMember;
  CMember* newMember = s.newMember;
  // A pair or team keeps its component count in its bib field.
  if (!newMember->IsLeader()) newMember->SetBibNumber(oldMember->GetOwnBibNumber());
  newMember->SetLastEntryNumber(oldMember->GetLastEntryNumber());
  // The old member is released once the list is whole again.
  const CMemberRef released = std::exchange(e.held, CMemberRef(newMember));
  e.member = newMember;
  e.kind = s.newKind;
  m_numbers.erase(oldMember);
  m_numbers[newMember] = number;
  return true;
}

int CIscritti::RemoveMembers(const std::vector<CMember*>& members) {
  const int count = Count();
  // A broken numbering stops the operation before anything changes.
  for (CMember* m : members) {
    const auto it = m_numbers.find(m);
    if (it != m_numbers.end() && (it->second < 1 || it->second > count)) return -1;
  }
  bool error = false;
  std::vector<bool> removed(m_entries.size(), false);
  std::vector<CMemberRef> released;
  for (CMember* m : members) {
    const auto it = m_numbers.find(m);
    if (it == m_numbers.end()) {
      error = true;
      continue;
    }
    const size_t at = static_cast<size_t>(it->second - 1);
    if (m_entries[at].member != m || removed[at]) {
      error = true;
      continue;
    }
    removed[at] = true;
    m_numbers.erase(it);
    released.push_back(std::move(m_entries[at].held));
  }

  std::vector<CHeldEntry> kept;
  kept.reserve(m_entries.size() - released.size());
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (!removed[i]) kept.push_back(std::move(m_entries[i]));
  }
  // The qualifier placeholders are numbered again in entry order, around the numbers that entries
  // of the other kinds keep.
  std::vector<bool> used(static_cast<size_t>(kMaxPlaceholderNumber) + 1, false);
  for (const CIscrizione& e : kept) {
    if (e.kind != kEntryOrdinary && e.kind != kEntryPlaceholder)
      MarkUsed(used, e.placeholderNumber);
  }
  m_numbers.clear();
  for (size_t i = 0; i < kept.size(); ++i) {
    CHeldEntry& e = kept[i];
    if (e.kind == kEntryPlaceholder) {
      const int32_t n = LowestFree(used);
      if (n != 0) e.placeholderNumber = n;
      MarkUsed(used, e.placeholderNumber);
    }
    const int32_t number = static_cast<int32_t>(i) + 1;
    m_numbers[e.member] = number;
    e.member->SetLastEntryNumber(number);
  }
  m_entries.swap(kept);
  // Released once the list is whole again: a release may destroy a pair and its components.
  released.clear();
  return error ? 0 : 1;
}

int CIscritti::Reorder(const std::vector<CMember*>& members) {
  if (members.size() != m_entries.size()) return -1;
  std::unordered_set<const CMember*> seen;
  for (CMember* m : members) {
    if (!seen.insert(m).second) return -2;
  }
  std::vector<size_t> order;
  order.reserve(members.size());
  for (CMember* m : members) {
    const auto it = m_numbers.find(m);
    if (it == m_numbers.end()) return -3;
    if (it->second < 1 || it->second > Count() ||
        m_entries[static_cast<size_t>(it->second - 1)].member != m) {
      return -4;
    }
    order.push_back(static_cast<size_t>(it->second - 1));
  }
  std::vector<CHeldEntry> reordered;
  reordered.reserve(m_entries.size());
  for (size_t at : order) reordered.push_back(std::move(m_entries[at]));
  m_entries.swap(reordered);
  m_numbers.clear();
  for (size_t i = 0; i < m_entries.size(); ++i) {
    m_numbers[m_entries[i].member] = static_cast<int32_t>(i) + 1;
  }
  return 1;
}

int CIscritti::WriteChunk(CMyFile& stream, const CMemberIndex& pool) const {
  if (stream.WriteTag(kEntriesTag) != 1 || stream.WriteInt32(Count()) != 1) return 0;
  for (const CIscrizione& e : m_entries) {
    const int32_t index = pool.GetMemberIndex(e.member);
    if (index < 0) return 0;
    if (stream.WriteInt32(index) != 1 || stream.WriteInt8(e.kind) != 1 ||
        stream.WriteInt32(e.placeholderNumber) != 1 || stream.WriteInt32(e.fee) != 1 ||
        stream.WriteInt32(e.flags) != 1 || stream.WriteString(e.text) != 1) {
      return 0;
    }
  }
  return stream.WriteEndMarker() == 1 ? 1 : 0;
}

bool CIscritti::ReadChunk(CMyFile& stream, const CMemberIndex& pool, int32_t fileVersion) {
  int32_t count = 0;
  if (stream.CheckTag(kEntriesTag) != 1 || stream.ReadInt32(count) != 1) return false;
  if (count < 0 || count > kMaxEntries - Count()) return false;

  // Everything is read and checked before the list or any member changes. (Room is made for the
  // stored count only up to a bound: a damaged count allocates nothing much.)
  std::vector<CHeldEntry> read;
  read.reserve(static_cast<size_t>(std::min(count, kEntriesReservedAtOnce)));
  for (int32_t i = 0; i < count; ++i) {
    CHeldEntry e;
    int32_t index = -1;
    if (stream.ReadInt32(index) != 1) return false;
    if (fileVersion >= kEntryKindVersion) {
      if (stream.ReadInt8(e.kind) != 1 || stream.ReadInt32(e.placeholderNumber) != 1) return false;
      if (!IsValidEntryCodes(e.kind, e.placeholderNumber)) return false;
    }
    e.member = index >= 0 ? pool.GetMemberByIndex(index) : nullptr;
    if (e.member == nullptr) return false;
    // The member must still answer the index it is named by (CMemberIndex): one that lost it to
    // an earlier read would pass the checks of the draws read after this one for a placeholder
    // its format made itself. No file can take it away: the record fails as a damaged file
    // would, for the load to stop, and the log says that the program's own check failed.
    if (pool.GetMemberIndex(e.member) != index) {
      LogMessage(kLogError,
                 "errore interno: l'iscritto \"%s\" non risponde piu' all'indice %d del pool "
                 "con cui il file lo nomina",
                 e.member->GetDisplayName(true).c_str(), index);
      return false;
    }
    // Its reference is taken below: the member's memory is asked for now, for all the entries of
    // the record at once, rather than waited for one member at a time.
    e.member->Prefetch();
    if (m_numbers.count(e.member) != 0) return false;
    if (stream.ReadInt32(e.fee) != 1) return false;
    if (fileVersion >= kEntryFlagsVersion) {
      if (stream.ReadInt32(e.flags) != 1 || stream.ReadString(e.text) != 1) return false;
    }
    read.push_back(std::move(e));
  }
  if (stream.ReadExtensionChunks() < 0) return false;
  // A member entered twice in the record fails it.
  std::vector<const CMember*> members(read.size());
  for (size_t i = 0; i < read.size(); ++i) members[i] = read[i].member;
  std::sort(members.begin(), members.end());
  if (std::adjacent_find(members.begin(), members.end()) != members.end()) return false;

  m_entries.reserve(m_entries.size() + read.size());
  m_numbers.reserve(m_numbers.size() + read.size());
  for (CHeldEntry& e : read) {
    if (e.kind == kEntryPlaceholder) {
      // Marking a placeholder clears its member's index; the member gets back the one the pool
      // gave it, by which the pool answers for it for the rest of the load (CMemberIndex).
      const int32_t index = e.member->GetSerialIndex();
      e.member->SetPlaceholderKind(kQualifierPlaceholderKind, 0);
      e.member->SetSerialIndex(index);
    }
    e.held = CMemberRef(e.member);
    m_entries.push_back(std::move(e));
    m_numbers[m_entries.back().member] = Count();
  }
  return true;
}

}  // namespace qorn
