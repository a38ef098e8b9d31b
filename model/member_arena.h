// Player arenas: the players of a loaded database made in large blocks, with their names stored
// beside them, instead of one heap block (and one for each long name) per player.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/arena_blocks.h"
#include "model/member_ref.h"

namespace qorn {

class CMember;

// The members made here are ordinary reference-counted single players: holders keep them with
// CMemberRef as any other, and the last Release destroys one. A block goes back to the heap once
// the arena has moved past it (or ended) and its last member has been destroyed, so a player
// taken into a meeting keeps its block, and only its block, after the database it was loaded with
// is gone. The block's count is atomic: members of one block may go on different threads.
class CMemberArena {
 public:
  CMemberArena() = default;
  // Lets go of the block being filled; the members made stay.
  ~CMemberArena();
  CMemberArena(const CMemberArena&) = delete;
  CMemberArena& operator=(const CMemberArena&) = delete;

  // A new single player holding one reference, with the tie-break key given (nothing is drawn
  // from the random generator: see SkipMemberDraws) and the two names. Throws std::bad_alloc
  // when memory runs out.
  CMember* NewPlayer(uint32_t tieBreakKey, std::string_view surname, std::string_view firstName);

 private:
  // While the arena fills a block, the block holds this many counts for it, of which each member
  // made there takes one: no count changes per member, however many the block's members are.
  static constexpr int64_t kFillingHolds = int64_t{1} << 40;
  // Done with the block being filled: its members are counted as live persons and the arena's
  // holds go.
  void LeaveBlock();
  // Makes the system give the pages between front_ and back_'s ends in runs (one call for many
  // pages instead of a fault for each), before they are written.
  void PrepareFreshPages();

  CArenaBlock* block_ = nullptr;
  int64_t made_ = 0;       // members made in block_
  char* front_ = nullptr;  // next free byte for members (from the start of the block)
  char* back_ = nullptr;   // end of the free bytes; names are stored downward from the end
  // The pages of a fresh block already asked for: before frontReady_ and from backReady_ on.
  char* frontReady_ = nullptr;
  char* backReady_ = nullptr;
};

// Moves the random generator on by what making count members one by one (with new CMember, which
// draws a tie-break word each) would have taken from it, so that a load through an arena leaves
// the generator as a load one by one left it.
void SkipMemberDraws(int64_t count);

// The draws a load made on a worker thread owes the random generator, which belongs to the main
// thread: the members' words it skipped, and the players without an id, who each draw a new one
// after the words before them. ApplyMemberDraws makes them on the main thread in that order, so
// that the generator ends as a load made there would have left it.
struct CMemberDrawLog {
  struct Idless {
    int64_t skippedBefore = 0;
    CMemberRef member;  // held until its id is drawn, even if the load drops the player
  };
  std::vector<Idless> idless;
  int64_t trailing = 0;  // the words skipped after the last player without an id
};

// Draws what log owes (the new ids included) and empties it.
void ApplyMemberDraws(CMemberDrawLog& log);

}  // namespace qorn
