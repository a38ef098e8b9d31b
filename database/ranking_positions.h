// Positions of the players in the national ranking list of their sex.
#pragma once

#include <vector>

namespace qorn {

class CDataBase;
class CMember;

// The member's foreign flag is set.
bool IsForeignPlayer(const CMember* member);

// Italian players are numbered from first by the points of the active ranking kind (equal points
// share a position) into their first position field; each foreign player gets, in the second
// field, the position a player with his points would take among the Italians without displacing
// anybody. The other field of each gets kNoRankPosition. Both lists are sorted best first.
void RankGroup(std::vector<CMember*>& italians, std::vector<CMember*>& foreigners, int first);

// The positions RankGroup gives, over the men (sex code 1) and over the women (sex code 2) of the
// list, without reordering it; members of another sex code keep their positions.
void RankPlayers(const std::vector<CMember*>& members);

// RankPlayers over a national database and 1; 0 and nothing done for a regional one.
int RankDatabasePlayers(CDataBase& database);

}  // namespace qorn
