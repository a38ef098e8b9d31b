#include "document/crop.h"

#include <utility>
#include <vector>

#include "database/database.h"
#include "database/ranking_positions.h"
#include "database/societa.h"
#include "model/member.h"
#include "model/member_ref.h"

namespace qorn {

// ---- CAuxDocumentData::CCrop ----

void CAuxDocumentData::CCrop::Collect(const CMember* member) {
  entered_.insert(member);
  clubsInUse_.insert(member->GetClubId());
}

int CAuxDocumentData::CCrop::VisitSingleEntry(CMember* member) {
  if (member != nullptr && !member->IsLeader()) Collect(member);
  return 1;
}

int CAuxDocumentData::CCrop::EnterTeamEntry(CMember* team) {
  if (team == nullptr) return 1;
  for (int i = 0; i < team->ComponentCount(); ++i) {
    if (const CMember* component = team->ComponentAt(i); component != nullptr) Collect(component);
  }
  return 1;
}

// ---- CAuxDocumentData ----

CAuxDocumentData::CAuxDocumentData() = default;

CAuxDocumentData::~CAuxDocumentData() {
  clubs_.reset();
  database_.reset();
}

void CAuxDocumentData::SetDatabase(std::unique_ptr<CDataBase> database) {
  database_ = std::move(database);
}

void CAuxDocumentData::SetClubs(std::unique_ptr<CSocieta> clubs) { clubs_ = std::move(clubs); }

// ---- The crop ----

int CropDatabase(CBigStorage& root, CDataBase& database, CSocieta& registry, int* playersRemoved,
                 int* clubsRemoved) {
  if (playersRemoved != nullptr) *playersRemoved = 0;
  if (clubsRemoved != nullptr) *clubsRemoved = 0;

  CAuxDocumentData::CCrop crop;
  // A walk that stops early has not seen every entry: nothing may be removed on its word.
  const int walked = crop.Extract(&root.Meeting(), 0);
  if (walked < 1) return walked;
  const std::set<const CMember*>& entered = crop.GetEnteredPlayers();
  // The clubs of the entered persons, and below those of every member that stays.
  std::set<int32_t> clubsInUse = crop.GetClubsInUse();

  std::vector<int32_t> clubIds;
  registry.ListClubIds(&clubIds);

  std::vector<CMember*> players;
  for (CMember* member : database.Members()) {
    // A player neither entered nor held by anything but the database (a pair not entered, a
    // format that still lists him) is of no use to the meeting.
    if (entered.count(member) == 0 && member->HasSingleHolder()) {
      players.push_back(member);
    } else {
      clubsInUse.insert(member->GetClubId());
    }
  }
  std::vector<int32_t> clubs;
  for (int32_t id : clubIds) {
    if (clubsInUse.count(id) == 0) clubs.push_back(id);
  }

  std::vector<CMemberRef> removed;
  removed.reserve(players.size());
  for (CMember* member : players) {
    if (CMemberRef held = database.RemoveMember(member)) removed.push_back(std::move(held));
  }
  int clubCount = 0;
  for (int32_t id : clubs) {
    if (registry.RemoveClub(id) == 1) ++clubCount;
  }

  registry.CountPlayers(database.Members());
  RankDatabasePlayers(database);

  if (playersRemoved != nullptr) *playersRemoved = static_cast<int>(removed.size());
  // The database held the only reference of each removed member: it goes with the handles.
  removed.clear();
  if (clubsRemoved != nullptr) *clubsRemoved = clubCount;
  return 1;
}

}  // namespace qorn
