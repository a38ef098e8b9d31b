// The player ranking list ("Classifica") without windows: the rows a caller hands over (member,
// group, place in the group), their texts, icons and colours by the two bands that the caller
// marks, in group form (group and place columns) or points form (ranking points column).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorn {

class CMember;

// One row: the member, its group (1-based; 0 or less none), its place in the group (0 retired,
// below 0 none).
struct CRankingRow {
  CMember* member = nullptr;
  int32_t group = 0;
  int32_t position = -1;
};

// The columns of the list: "Pos", "Giocatore", then "Punti" in the points form, or "Girone" and
// "Pos g." (the place in the group) in the groups form.
enum RankingListColumn : int {
  kRankingPlaceColumn,
  kRankingNameColumn,
  kRankingPointsColumn,
  kRankingGroupColumn = kRankingPointsColumn,
  kRankingGroupPlaceColumn
};

struct CRankingColumn {
  const char* title;
  int width;  // pixels
  bool rightAligned;
};

// What one line of the list shows.
struct CRankingLine {
  std::vector<std::string> texts;
  int icon = 0;
  uint32_t colour = 0;  // 0xRRGGBB
};

inline constexpr uint32_t kRankingGrey = 0xA8A8A8;
inline constexpr const char* kRankingDefaultTitle = "Classifica";

class CPlayersRankingRules {
 public:
  std::string title = kRankingDefaultTitle;
  std::vector<CRankingRow> rows;
  bool pointsMode = false;
  int32_t firstBand = 0;
  int32_t secondBand = 0;

  // The previous offset.
  int32_t SetRankOffset(int32_t offset);
  int32_t GetRankOffset() const { return m_rankOffset; }

  std::vector<CRankingColumn> Columns() const;
  CRankingLine Line(int index) const;

 private:
  int32_t m_rankOffset = 0;
};

}  // namespace qorn
