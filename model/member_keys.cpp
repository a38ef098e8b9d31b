/*
 * Builds text keys from a player's fields and uses them to index member lists, with a repeated key
 * ending the indexing early. Also copies descriptive fields between members, carries points over
 * separately, and renders a member as a log line or a short note. The index functions share one
 * template and the two copy functions share one field list, differing only in which members they
 * accept.
 */
#include "model/member_keys.h"

#include "foundation/dates.h"
#include "foundation/text_helpers.h"
#include "model/categories.h"
#include "model/member.h"
#include "model/member_format.h"

namespace qorn {

namespace {

// A text inside double quotes of a CSV line: an embedded double quote is doubled.
std::string CsvQuoted(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  for (char c : text) {
    // The enclosing quotes are not added here, since the caller's format string has them: A"B
    // comes out as A""B.
    if (c == '"') out += '"';
    out += c;
  }
  return out;
}

// Returns 1 when all keys differ, also for an empty list. Null entries are skipped but keep their
// place, so the numbers passed to make are positions in members.
template <typename Value, typename Make>
int IndexByKey(std::map<std::string, Value>& map, const std::vector<CMember*>& members, Make make) {
  map.clear();
  for (size_t i = 0; i < members.size(); ++i) {
    const CMember* m = members[i];
    if (m == nullptr) continue;
    // The first duplicate stops the work and its position comes back negated: equal keys at 0 and
    // 2 give -2, with the map still holding the entries before it. Position 0 can't collide in a
    // cleared map, so a failure is always below zero.
    if (!map.emplace(m->GetKeyString(), make(i)).second) return -static_cast<int>(i);
  }
  return 1;
}

// National and regional points are not among these fields; UpdatePoints carries those.
void CopyFields(CMember* dst, const CMember& src) {
  // The copy does not take over the source's serial index.
  dst->SetSerialIndex(-1);
  dst->SetName(src.SurnameView(), src.FirstNameView());
  dst->SetBirthDate(src.GetBirthDate());
  dst->SetNationalCategory(src.GetNationalCategory());
  dst->SetRegionalCategory(src.GetRegionalCategory());
  dst->SetSectorChoiceCode(src.GetSectorChoiceCode());
  dst->SetForeignFlag(src.GetForeignFlag());
  dst->SetLastEntryNumber(src.GetLastEntryNumber());
  dst->SetBibNumber(src.GetOwnBibNumber());
  dst->SetSexCode(src.GetOwnSexCode());
  dst->SetRegionNameText(src.SharedRegionNameText());
  dst->SetClubNameText(src.SharedClubNameText());
  dst->SetOrigin(src.GetOrigin());
  dst->SetNationality(src.GetNationality());
  dst->SetClubRegion(src.GetClubRegion());
  dst->SetClubProvince(src.GetClubProvince());
  dst->SetClubId(src.GetClubId());
  dst->SetTieBreakKey(src.GetTieBreakKey());
  dst->SetDrawOrder(src.GetDrawOrder());
  dst->SetCardNumber(src.GetCardNumber());
  dst->SetUniqueId(src.GetUniqueId());
  dst->SetReserved1(src.GetReserved1());
  dst->SetReservedFlag2(src.GetReservedFlag2());
  dst->SetReservedFlag3(src.GetReservedFlag3());
  dst->SetRankPosition(src.GetRankPosition());
  dst->SetEstimatedRankPosition(src.GetEstimatedRankPosition());
}

}  // namespace

// The points are part of the key, so a map built earlier no longer matches a player whose points
// have changed.
std::string CPlayer::GetKeyString() const {
  std::string key = StringFormat("%d|", m_cardNumber);
  key += FirstNameView();
  key += '|';
  key += SurnameView();
  key += StringFormat("|%d|%d|%d|%d", m_uniqueId, m_clubId, m_nationalPoints,
                      static_cast<int>(m_tieBreakKey));
  return key;
}

// Component order counts: the same players listed differently give another key. Components must
// not be null.
std::string CLeader::GetTeamKeyString() const {
  std::string key = "LD@";
  key += GetKeyString();
  for (const CMember* m : m_components) {
    key += m->GetKeyString();
    key += '#';
  }
  return key;
}

int IndexMembersByKey(std::map<std::string, int>& map, const std::vector<CMember*>& members) {
  return IndexByKey(map, members, [](size_t i) { return static_cast<int>(i); });
}

int IndexMembersByKey2(std::map<std::string, CMember*>& map, const std::vector<CMember*>& members) {
  return IndexByKey(map, members, [&members](size_t i) { return members[i]; });
}

// Only the source is barred from being a leader; the destination is not checked for it.
bool CopyMemberData(CMember* destination, const CMember* source) {
  if (destination == nullptr || source == nullptr || source->IsLeader()) return false;
  CopyFields(destination, *source);
  return true;
}

// The component lists stay as they are.
bool CopyTeamData(CMember* destination, const CMember* source) {
  if (destination == nullptr || source == nullptr || !destination->IsLeader() ||
      !source->IsLeader()) {
    return false;
  }
  CopyFields(destination, *source);
  return true;
}

// Returns what differed: 1 national, 2 regional, 3 both, 0 nothing written.
int CMember::UpdatePoints(const CMember& source) {
  int mask = 0;
  if (GetNationalPoints() != source.GetNationalPoints()) mask |= 1;
  if (GetRegionalPoints() != source.GetRegionalPoints()) mask |= 2;
  if (mask != 0) {
    SetNationalPoints(source.GetNationalPoints());
    SetRegionalPoints(source.GetRegionalPoints());
  }
  return mask;
}

std::string CMember::GetChangeLogLine() const {
  // The temporary strings behind c_str() live until the whole return expression is done, so the
  // pointers stay valid during formatting.
  return StringFormat(
      "%d, %d, %d, %d, %d, %d, %d, \"%s\", \"%s\", \"%s\", %d, %s, %d", GetUniqueId(),
      static_cast<int>(m_origin), GetCardNumber(), GetNationalPoints(), GetRegionalPoints(),
      CategoryRank(m_nationalCategory) + 1, GetClubId(), CsvQuoted(GetSurname()).c_str(),
      CsvQuoted(GetFirstName()).c_str(), CsvQuoted(GetFullDisplayName()).c_str(), GetSexCode(),
      FormatDate(m_birthDate, 0).c_str(), GetNationality());
}

bool CMember::SetNoteFromField(int field) {
  switch (field) {
    case 0:
      SetNote(std::string());
      return true;
    case 1:
      SetNote(std::to_string(GetCardNumber()));
      return true;
    case 2:
      SetNote(FormatDate(m_birthDate, 0));
      return true;
    case 3:
      SetNote(std::to_string(GetUniqueId()));
      return true;
    case 4:
      SetNote(std::to_string(GetClubId()));
      return true;
    default:
      // A negative field reports whether there was a note to clear; one above 4 clears it too but
      // returns false.
      if (field < 0) {
        if (NoteView().empty()) return false;
        SetNote(std::string());
        return true;
      }
      SetNote(std::string());
      return false;
  }
}

}  // namespace qorn
