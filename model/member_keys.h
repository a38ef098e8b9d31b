// Matching members of two collections: the text key of a member, maps from keys to members, the
// copying of a member's data into another, and the line of a member in the changes file.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace qorn {

class CMember;

// Map each member's key (CPlayer::GetKeyString) to its position in the vector (the map is
// cleared first). A key met a second time stops the walk and gives the negated position of the
// member that repeats it; 1 when every key was new. Null members are passed over.
int IndexMembersByKey(std::map<std::string, int>& map, const std::vector<CMember*>& members);
// The same, mapping each key to the member itself.
int IndexMembersByKey2(std::map<std::string, CMember*>& map, const std::vector<CMember*>& members);

// Copies the data of a person into destination: names, birth date, categories, sector choice,
// flags, bib, sex, the two further texts, origin, nationality and club, tie-break key, draw order,
// card number, unique id, reserved fields and ranking positions; destination's serialization
// index becomes -1. Not copied: points, mark flag, note, placeholder, reference counts,
// components and maximum size. False (nothing changed) for a null member or a pair/team source.
bool CopyMemberData(CMember* destination, const CMember* source);
// The same between two pairs or teams; false unless both are. Components are not touched.
bool CopyTeamData(CMember* destination, const CMember* source);

}  // namespace qorn
