// The flat record of one line of the results export for the central database, filled by the
// meeting, the competition, the phase and the match in turn, and its ";"-separated line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace qorn {

class CExportMatch {
 public:
  static constexpr int kMaxSets = 7;

  CExportMatch() = default;
  CExportMatch(const CExportMatch&) = default;
  CExportMatch& operator=(const CExportMatch&) = default;
  virtual ~CExportMatch() = default;

  // The walkover form with n sets to win: kind 0 side 0 wins (11-0 sets), 1 side 1 wins (0-11),
  // 2 both absent (0-0); the remaining sets 0-0, set count n, walkover mark -1, walkover flag 1.
  // 0 for another kind, else 1.
  int SetWalkover(int kind, int setsToWin);
  // The line without its end.
  std::string GetLine() const;
  // Writes the line and a line end (CR LF); 1, or 0 when the file is missing or a write fails.
  int WriteLine(std::FILE* file) const;

  // The meeting's values.
  int32_t yearId = 0;
  int32_t committeeId = 0;
  int32_t tournamentId = 0;
  // The competition's type id.
  int32_t competitionType = 0;
  // Side 0 first and second player, side 1 first and second player.
  int32_t playerIds[4] = {0, 0, 0, 0};
  // A doubles competition; for a team tie: the sub-match is a doubles slot.
  bool doubles = false;
  // Set by the phase.
  int32_t roundCode = 0;
  // 0 a played result, -1 a walkover or a cancelled match.
  int32_t walkoverMark = 0;
  // Set by the phase: draw sheet number plus 1.
  int32_t sheetNumber = 0;
  // 0, 1 or 2; -1 before the record is filled.
  int32_t winnerSide = -1;
  // Levels and positions of the phase; the fifth is exported.
  int32_t phaseValues[6] = {0, 0, 0, 0, 0, 0};
  // Points of side 0 and of side 1 in sets 1 to 7.
  int32_t setPoints[2][kMaxSets] = {};
  int32_t setCount = 0;
  int32_t maxSets = 0;
  int32_t walkoverFlag = 0;
  int32_t matchNumber = 0;
  int32_t table = 0;
  std::string timeText;
  // Group phases skip matches with a placeholder when set (by the exporter).
  bool skipPlaceholderMatches = false;
  // The competition's format code; -1 before the record is filled.
  int32_t formatCode = -1;
};

// "%d".
std::string IntToText(int value);

}  // namespace qorn
