// The crop of the player database and clubs registry of a document: every player that no
// competition enters and nothing else in the document holds is removed from the database, and
// every club that none of the remaining players (entered or not) belongs to is removed from the
// registry, so that the stored document becomes smaller. Also the holder of another document's
// data while it is merged into the current one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>

#include "document/big_storage.h"
#include "document/data_extractor.h"

namespace qorn {

class CGara;

class CDataBase;
class CMember;
class CSocieta;

// A document root that also carries the player database and clubs registry of a document being
// merged, and the value its body writer passes on to the root's writer.
class CAuxDocumentData : public CBigStorage {
 public:
  // The walker that collects the persons entered in the competitions of a meeting and their
  // clubs: singles entrants and every component of an entered pair or team.
  class CCrop : public CDataExtractor {
   public:
    // A pair or team is skipped; a single member goes into the entered players and its club id
    // into the clubs in use. 1.
    int VisitSingleEntry(CMember* member) override;
    // Every component, in order, goes into the entered players and its club id into the clubs
    // in use. 1.
    int EnterTeamEntry(CMember* team) override;

    const std::set<const CMember*>& GetEnteredPlayers() const { return entered_; }
    const std::set<int32_t>& GetClubsInUse() const { return clubsInUse_; }

   private:
    void Collect(const CMember* member);

    std::set<const CMember*> entered_;
    std::set<int32_t> clubsInUse_;
  };

  // No database, no registry, writer value 0.
  CAuxDocumentData();
  // Deletes the registry, then the database, then the root.
  ~CAuxDocumentData() override;

  CDataBase* GetDatabase() const { return database_.get(); }
  void SetDatabase(std::unique_ptr<CDataBase> database);
  CSocieta* GetClubs() const { return clubs_.get(); }
  void SetClubs(std::unique_ptr<CSocieta> clubs);
  int32_t GetWriterValue() const { return writerValue_; }
  void SetWriterValue(int32_t value) { writerValue_ = value; }
  // The owning slots, for the reader that builds them.
  std::unique_ptr<CDataBase>& DatabaseSlot() { return database_; }
  std::unique_ptr<CSocieta>& ClubsSlot() { return clubs_; }

  // The competitions the auxiliary writer stores (none: all of them).
  std::optional<std::set<const CGara*>> saveSelection;

 private:
  std::unique_ptr<CDataBase> database_;
  std::unique_ptr<CSocieta> clubs_;
  int32_t writerValue_ = 0;
};

// Removes from the database every member that no competition of the root's meeting enters
// (alone or inside a pair or team) and that only the database holds (reference count 1), in
// database order, and destroys them; then removes from the registry every club that is neither
// the club of an entered person nor the club of a member still in the database. The clubs'
// player counts and the ranking positions are computed again. The numbers of players and clubs
// removed go to the outputs (either may be null). 1; when the meeting cannot be walked, the walk's
// result (0 or negative) with nothing changed and both numbers 0.
int CropDatabase(CBigStorage& root, CDataBase& database, CSocieta& registry, int* playersRemoved,
                 int* clubsRemoved);

}  // namespace qorn
