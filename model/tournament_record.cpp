// The stored record "GSTU" of every competition format: identifier, members-borrowed flag,
// seed count, next match number, option flags (from 0x40034), the entrants by pool index, and
// the extension-chunk list.
#include <vector>

#include "model/member.h"
#include "model/member_ref.h"
#include "model/my_file.h"
#include "model/tournament.h"

namespace qorn {

int CTournament::Write(CMyFile& stream) const {
  bool ok = stream.WriteTag("GSTU") == 1;
  ok = ok && stream.Write(m_id.data(), static_cast<int>(m_id.size())) == 1;
  ok = ok && stream.WriteInt8(m_membersBorrowed) == 1;
  ok = ok && stream.WriteInt32(m_seedCount) == 1;
  ok = ok && stream.WriteInt32(m_nextMatchNumber) == 1;
  ok = ok && stream.WriteInt32(static_cast<int32_t>(m_optionFlags)) == 1;
  ok = ok && stream.WriteInt32(static_cast<int32_t>(m_entrants.size())) == 1;
  for (const CEntrant& e : m_entrants) {
    if (!ok) break;
    ok = stream.WriteInt32(e.member != nullptr ? e.member->GetSerialIndex() : -1) == 1;
  }
  ok = ok && stream.WriteEndMarker() == 1;
  return ok ? 1 : 0;
}

int CTournament::Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) {
  // Everything is read aside first: a record that fails changes nothing.
  if (stream.CheckTag("GSTU") != 1) return 0;
  Identifier id{};
  if (stream.Read(id.data(), static_cast<int>(id.size())) != static_cast<int>(id.size())) {
    return 0;
  }
  uint8_t borrowed = 0;
  int32_t seedCount = 0;
  int32_t nextMatchNumber = 0;
  uint32_t optionFlags = 0;
  uint32_t count = 0;
  if (stream.ReadInt8(borrowed) != 1 || stream.ReadInt32(seedCount) != 1 ||
      stream.ReadInt32(nextMatchNumber) != 1) {
    return 0;
  }
  if (fileVersion >= kTournamentOptionFlagsVersion && stream.ReadInt32(optionFlags) != 1) {
    return 0;
  }
  if (stream.ReadInt32(count) != 1 || count > static_cast<uint32_t>(kMaxEntrants)) return 0;
  // Numbers the formats count on: a seed count within the entrants, and a match counter that
  // can number on without overflowing.
  if (seedCount < 0 || static_cast<uint32_t>(seedCount) > count) return 0;
  if (nextMatchNumber < 1 || nextMatchNumber > kMaxStoredNextMatchNumber) return 0;

  // The members are collected as they are read, so that a short stream cannot make this
  // allocate what its count claims.
  std::vector<CMember*> members;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t index = -1;
    if (stream.ReadInt32(index) != 1) return 0;
    CMember* member = (index >= 0 && pool) ? pool(index) : nullptr;
    if (member == nullptr) return 0;
    members.push_back(member);
  }
  if (stream.ReadExtensionChunks() < 0) return 0;

  std::vector<CEntrant> entrants;
  std::vector<CMemberRef> held;
  entrants.reserve(members.size());
  held.reserve(members.size());
  for (CMember* member : members) {
    entrants.push_back(CEntrant{member, 0});
    held.emplace_back(member);
  }
  ClearEntrants();
  m_entrants.swap(entrants);
  m_held.swap(held);
  m_id = id;
  m_membersBorrowed = borrowed;
  m_seedCount = seedCount;
  m_nextMatchNumber = nextMatchNumber;
  m_optionFlags = optionFlags;
  return 1;
}

}  // namespace qorn
