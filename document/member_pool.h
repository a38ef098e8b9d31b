// The member pool of the document file: every player, pair and team of the meeting stored once,
// in the record "SRLZ", so that every other record names a member by its pool index. It is built
// when the document is saved and read when it is loaded, turns pool indices back into members for
// the record readers, and rebuilds the player database from the pooled database players.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/iscritti.h"
#include "model/match.h"
#include "model/member_record.h"
#include "model/member_ref.h"

namespace qorn {

class CDataBase;
class CManifestazione;
class CMember;
class CMyFile;
class CSocieta;

// The most members the pool holds, in the file and when saving.
inline constexpr int32_t kMaxPoolMembers = 100000;
// The most components a stored pair or team may have, and the largest maximum size it may carry
// (the largest team the model makes).
inline constexpr int32_t kMaxPoolTeamSize = 12;

// The message of a save refused because the pool would pass kMaxPoolMembers.
inline constexpr const char* kPoolTooLargeText =
    "Impossibile salvare: troppi giocatori, coppie e squadre (massimo 100000)";

// Lives for one save or one load.
//
// Saving: Write numbers every member of the meeting (the database players first, then the pairs,
// teams and the players that are not in the database, as the entries reach them), writes "SRLZ"
// and empties the pool again; no reference changes. The members keep their pool index in their
// serialization index field, where GetMemberIndex reads it for the records written after "SRLZ".
//
// Loading: Read fills the pool and gives each member its position as its index; the pool then
// holds one reference to every member until ReleaseAll or the destructor, but for the players
// BuildDatabase hands to the database.
class CMbSerializer : public CMemberIndex {
 public:
  // fileVersion: the format version of the document being read (0x40000 to 0x4FFFF); a writer
  // may pass any value.
  explicit CMbSerializer(int32_t fileVersion);
  // ReleaseAll.
  ~CMbSerializer() override;
  CMbSerializer(const CMbSerializer&) = delete;
  CMbSerializer& operator=(const CMbSerializer&) = delete;

  // ---- Saving ----

  // Empties the pool, gives every member of the meeting a fresh index (database players, then the
  // members the entries reach), writes "SRLZ" and empties the pool again. database may be null
  // (no database part). 1; 0 when a write fails, or when the pool would pass kMaxPoolMembers or
  // hold a pair or team that no reader accepts (nothing is written then and GetErrorText tells
  // why).
  int Write(CMyFile& stream, const CDataBase* database, const CManifestazione& meeting);
  // The steps of Write, for tests and the auxiliary framing. CollectDatabaseMembers clears the
  // index of every member of the database and the meeting first, then appends the database
  // players (each once, in database order; a pair or team is not a database player and is left
  // to the entries): the number appended. CollectEntryMembers appends, competition by
  // competition and entry by entry, every member not yet pooled (the components of a pair or
  // team before it): the number appended.
  // WriteSection writes "SRLZ" from the pool: 1, or 0 when a write fails, the pool is too large,
  // or a pair or team has more than kMaxPoolTeamSize components or a maximum size outside
  // 0..kMaxPoolTeamSize.
  int CollectDatabaseMembers(const CDataBase* database, const CManifestazione& meeting);
  int CollectEntryMembers(const CManifestazione& meeting);
  int WriteSection(CMyFile& stream) const;

  // ---- Loading ----

  // Reads "SRLZ" into an empty pool: 1; 0 (pool empty, nothing left allocated) on a wrong tag,
  // counts outside 0 <= database count <= total <= kMaxPoolMembers, a member record that cannot
  // be read, a pair or team with a maximum size or component count outside 0..kMaxPoolTeamSize or
  // a component index not below its own position, a failed component, or a bad chunk list.
  int Read(CMyFile& stream);
  // A new player database from "DBHD" (read with clubsFormat) and the pooled database players:
  // each player whose club the registry knows takes the club's name and region name, and is added
  // when the database's region is 0 or the player's club region (a pair or team found there stays
  // in the pool only). The database takes over the pool's reference on each player added: the
  // pool holds those players no more. Null when "DBHD" cannot be read.
  std::unique_ptr<CDataBase> BuildDatabase(CMyFile& stream, const CSocieta& clubs,
                                           int32_t clubsFormat);
  // Pairs and teams past the database part without a club take that of their first component;
  // the number of pairs and teams visited.
  int RefreshTeams();
  // After the records are read: 1 when no database player is a placeholder (an entry marked so)
  // and every pooled member past the database part is a pair, a team, a placeholder or a single
  // player (a player that dropped out of the database is pooled there by the next save); -1
  // otherwise (a damaged entry kind, a missing member).
  int CheckPool() const;

  // ---- Both ----

  // While the pool holds members (loading): the member at that position, else null (also for a
  // negative index or one past the pool).
  CMember* GetMemberByIndex(int32_t index) const override;
  // After a read: the position of the member in the pool, -1 when the pool does not hold it.
  // Otherwise (saving): the member's serialization index, -1 when it has none. Constant time,
  // from the member's own index alone: during a load every pooled member keeps the position Read
  // gave it as its index (the rule CMemberIndex states, which the entries keep and check), so a
  // member not at the position of its index (a placeholder a format made itself) answers -1.
  int32_t GetMemberIndex(const CMember* member) const override;
  // GetMemberByIndex as the resolver of the match and phase readers; valid while this lives.
  MemberByIndex AsMemberByIndex() const;

  // Releases the references the pool holds (loading) and empties the pool; true when it held any
  // member. After a save the pool is already empty and holds no references.
  bool ReleaseAll();

  int32_t GetDatabaseMemberCount() const { return databaseCount_; }
  int32_t GetPoolSize() const { return static_cast<int32_t>(pool_.size()); }
  int32_t GetFileVersion() const { return context_.fileVersion; }
  // Why the last Write or Read failed (empty when it did not).
  const std::string& GetErrorText() const { return errorText_; }

 private:
  // Appends the members of list as the entries reach them (components first).
  int CollectMembers(const std::vector<CMember*>& list);
  bool Append(CMember* member);

  MemberReadContext context_;
  int32_t databaseCount_ = 0;
  std::vector<CMember*> pool_;
  std::vector<CMemberRef> held_;  // after a read: one reference on each pooled member
  bool owning_ = false;           // the pool holds one reference to each member (after a read)
  bool tooLarge_ = false;
  std::string errorText_;
};

// The pool indices the members hold after CMbSerializer::Write numbered them: what the records
// written after "SRLZ" store. Resolves no index.
class CStoredIndexView : public CMemberIndex {
 public:
  // The member's serialization index, -1 for null or a member without one.
  int32_t GetMemberIndex(const CMember* member) const override;
  CMember* GetMemberByIndex(int32_t index) const override;
};

}  // namespace qorn
