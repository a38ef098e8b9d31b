// The codes of a competition's kind and sex (the catalogue's `kind` and `sex`, `CGara::GetKind`
// and `CGara::GetSex`), which are also the sex codes of players, pairs and teams. Stored in
// documents and database files: the values never change.
#pragma once

namespace qorn {

inline constexpr int kKindSingles = 1;
inline constexpr int kKindDoubles = 2;
inline constexpr int kKindTeams = 3;

inline constexpr int kSexMale = 1;
inline constexpr int kSexFemale = 2;
// A mixed competition; for a pair or team, components of both sexes.
inline constexpr int kSexMixed = 3;

}  // namespace qorn
