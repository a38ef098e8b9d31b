// The meeting's publication tree and file.
#include <utility>
#include <vector>

#include "document/meeting.h"
#include "foundation/scope_exit.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/iscritti.h"
#include "model/match.h"
#include "model/member.h"
#include "stream/publication_file.h"
#include "stream/stream_types.h"

namespace qorn {

namespace {

// The highest publication index: 0xFFFF stands for no entrant.
constexpr int32_t kMaxPublicationIndex = 0xFFFE;

// Numbers the entrants of the taken competitions and fills the database node.
class CPublicationNumbering {
 public:
  explicit CPublicationNumbering(CStreamDatabase& db) : db_(db) {}

  // Gives an index and a database entry to each entrant still at -1. A member already numbered by
  // an earlier competition keeps its index and gets no second entry. With A and B in a singles,
  // then team T of A and C: A is 1, B 2, T 3, A is skipped, C 4.
  void Number(const CGara& gara) {
    const int kind = gara.GetKind();
    const CIscritti& entries = gara.Entries();
    for (int i = 0; i < entries.Count(); ++i) {
      CMember* member = entries.GetMember(i);
      if (member == nullptr) continue;
      if (member->GetSerialIndex() == -1) {
        Take(member);
        // A pair is entered under both players' clubs. A doubles entrant without exactly two
        // components falls back to its own club id.
        if (kind == kKindDoubles && member->ComponentCount() == 2) {
          const CMember* a = member->ComponentAt(0);
          const CMember* b = member->ComponentAt(1);
          db_.AddMany(member->GetFullDisplayName(), {Club(a), Club(b)});
        } else {
          db_.Add(member->GetFullDisplayName(), Club(member));
        }
      }
      // Reached even when the team was numbered before, so its players are still checked one by
      // one.
      if (kind != kKindTeams) continue;
      for (int c = 0; c < member->ComponentCount(); ++c) {
        CMember* player = member->ComponentAt(c);
        if (player == nullptr || player->GetSerialIndex() != -1) continue;
        Take(player);
        db_.Add(player->GetFullDisplayName(), Club(player));
      }
    }
  }

 private:
  static uint32_t Club(const CMember* member) {
    return member != nullptr ? static_cast<uint32_t>(member->GetClubId()) : 0;
  }
  // Throws before assigning, so the last index given is 0xFFFE and 0xFFFF is never stored in a
  // member. Each call is followed at once by the member's database entry, which keeps entries in
  // index order.
  void Take(CMember* member) {
    if (next_ > kMaxPublicationIndex) throw CStreamException("too many entrants to publish");
    member->SetSerialIndex(next_++);
  }

  CStreamDatabase& db_;
  int32_t next_ = 1;
};

}  // namespace

// Returns null when a node cannot be created, and lets the exception for too many entrants
// through. It overwrites the members' serial indices, the same field CMbSerializer numbers for a
// save, so it must not run between that numbering and the writing of records that rely on it.
std::unique_ptr<CStreamManifestazione> CManifestazione::BuildStream(bool all) const {
  auto root = CreateStreamNode<CStreamManifestazione>();
  if (!root) return nullptr;
  root->m_organiser = organiser_;
  root->m_name = name_;
  root->m_place = place_;
  root->m_subtitle = date_;
  root->m_code = code_;
  root->m_notes = notes_;
  root->m_yearId = yearId_;
  root->m_committeeId = committeeId_;
  root->m_tournamentId = tournamentId_;
  root->m_meetingId = meetingId_;
  CStreamDatabase* db = root->AttachChild(CreateStreamNode<CStreamDatabase>());
  if (db == nullptr) return nullptr;

  std::vector<const CGara*> taken;
  for (const CGara* gara : gare_.GetAll()) {
    if (gara != nullptr && (all || gara->IsPublished())) taken.push_back(gara);
  }
  // Every taken competition is reset before the first is numbered: resetting and numbering in one
  // pass would wipe the index of a member shared with an earlier competition and enter it twice.
  for (const CGara* gara : taken) {
    const CIscritti& entries = gara->Entries();
    for (int i = 0; i < entries.Count(); ++i) {
      CMember* member = entries.GetMember(i);
      if (member == nullptr) continue;
      member->SetSerialIndex(-1);
      if (gara->GetKind() != kKindTeams) continue;
      for (int c = 0; c < member->ComponentCount(); ++c) {
        if (CMember* player = member->ComponentAt(c)) player->SetSerialIndex(-1);
      }
    }
  }
  CPublicationNumbering numbering(*db);
  for (const CGara* gara : taken) numbering.Number(*gara);

  // The compact matches carry their schedule as the meeting publishes it, for this build only.
  const bool publishLogistics = GetPublishLogistics();
  const bool scheduleBefore = GetFlowSchedulePublished();
  // Set up before the flag changes, so the old value returns on the null return in the loop and on
  // an exception too.
  const ScopeExit scheduleBack(
      [scheduleBefore]() noexcept { SetFlowSchedulePublished(scheduleBefore); });
  SetFlowSchedulePublished(publishLogistics);
  for (const CGara* gara : taken) {
    CStreamGara* node = root->AttachChild(CreateStreamNode<CStreamGara>());
    if (node == nullptr) return nullptr;
    gara->BuildStreamObject(node);
  }
  return root;
}

int CManifestazione::WriteStreamFile(const std::string& path, bool all, std::string& error,
                                     bool scratch, PublicationFileFailure* failure) const {
  return WritePublicationFile(
      [this, all]() -> std::unique_ptr<CStreamObj> {
        std::unique_ptr<CStreamManifestazione> root = BuildStream(all);
        return std::unique_ptr<CStreamObj>(root.release());
      },
      path, error, scratch ? PublicationWrite::kScratch : PublicationWrite::kAtomic, failure);
}

}  // namespace qorn
