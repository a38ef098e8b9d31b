// Whether every member a competition's draw names is one of the competition's entries. A member
// that a draw names but no entry holds plays without being entered; and since the document file
// names members by their pool index, and the pool holds the database players and what the
// entries reach, a pair or team (or a player no longer in the database) that no entry holds is
// written under an index that is not its own: the next open shows another member there, or
// none. The program's own saves never hold such a draw; the loader refuses a file that does as
// damaged, for what it accepts must be written back as it was read.
//
// What a draw may name:
//   - the entrants, the group members, both sides of every match of the groups, of every draw
//     sheet and of every Top X stage, and every sheet's entrant list: entries of the
//     competition, whatever their entry kind (placeholders and the players that replaced them
//     included);
//   - the two sides and the partners of the sub-matches of a team tie: players of an entered
//     pair or team;
//   - a placeholder the format made itself (a Top X stage's "<QE-1>", "<BYE-14>", …), which the
//     pool does not hold: the format makes it again whenever its record is read;
//   - nobody (a free side or place).
#pragma once

#include <string>

namespace qorn {

class CGara;
class CMemberIndex;

struct CUnenteredMember {
  const CGara* gara = nullptr;
  // The member's display name and where the draw names it ("girone 2, incontro 14", …).
  std::string name;
  std::string where;
};

// The first member a competition's draw names against the rules above; pool answers which
// members the pool holds (the pool of the load, or any index whose answer is negative for the
// members a format made itself), asked once for each placeholder a draw names: its answer must
// cost constant time (CMbSerializer's does), as a meeting may hold thousands of byes. False when
// there is none. The load checks each competition as soon as it is read (CGare::ReadCheck), while
// its matches are still in the processor's cache: for 50 Top A's of 1,024 seats beside 100,000
// players (a body of 65 MB) the check took 10 to 18 ms of a reading of 400 to 670 ms, against 19
// to 36 ms made over every competition once the whole body was read (three runs of an optimised
// build on a shared machine; bench/topx_open_bench.cpp: check_ms, check_after_read_ms).
bool FindUnenteredMember(const CGara& gara, const CMemberIndex& pool, CUnenteredMember* found);

// The first entry that does not fit its competition's kind: a pair or team entered in a singles
// competition, a single player in a doubles or team competition, a pair or team that holds a
// pair or team, or a pair of fewer than two players in a drawn doubles competition (the draw
// refuses one, and the formats cannot play on with it; a pair of three plays as any pair, and
// before the draw a pair of one is an entry still taking its players). The formats take every
// entrant for what the kind says (a team's points are made from its players, a tie's sub-matches
// from its members), so a file that holds such an entry is refused as damaged, before any format is
// asked to draw, merge or sort it. name: the entry's display name. False when there is none.
bool FindMisfitEntry(const CGara& gara, std::string* name);

// The check the load asks of each competition as soon as it has read it (CGare::ReadCheck): its
// entries fit its kind and its draw names only them. False, with the reason written to the log
// (the competition and the member), when either fails.
bool CheckReadCompetition(const CGara& gara, const CMemberIndex& pool);

}  // namespace qorn
