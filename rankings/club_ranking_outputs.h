// The outputs of the club ranking: the printed report (per-competition placing tables, the player
// ranking, the club ranking), the semicolon-separated club ranking and the details text. The
// CClassificaSocieta members RenderPdf, ExportCsv and ExportDetails write them through these
// pieces, which tests and the dialog may also call on their own.
#pragma once

#include <string>
#include <vector>

namespace qorn {

class CClassificaSocieta;
class CGara;
class CPdfDocument;

// RenderPdf's answer when the file was written but some part of the report is missing; the
// reasons, one a line, are the ranking's last-error text.
inline constexpr int kClubRankingPdfPartial = 2;

// Bounds the report options are held to (the option dialog's ranges).
inline constexpr int kClubRankingMinPlayersPerTable = 1;
inline constexpr int kClubRankingMaxPlayersPerTable = 256;
inline constexpr int kClubRankingPlayerSortCount = 5;  // 0 name .. 4 region
inline constexpr int kClubRankingClubSortCount = 3;    // 0 code, 1 name, 2 points

// How the per-competition tables of n players share a landscape page: tables per page and the
// space kept before and after each table.
struct CCompetitionTableLayout {
  int perPage = 1;
  int gap = 10;
  bool operator==(const CCompetitionTableLayout&) const = default;
};
CCompetitionTableLayout CompetitionTableLayout(int players);

// Draws the report's sections into doc (which must be empty: the fonts are added here). Every
// section is drawn even when an earlier one came out incomplete; a concluded competition that
// cannot give a placing table is left out and the others follow. 1 when everything was drawn;
// kClubRankingPdfPartial with a reason per missing part in problems.
int RenderClubRankingSections(const CClassificaSocieta& ranking, CPdfDocument& doc,
                              std::vector<std::string>* problems);

// The file contents (lines end with CR LF).
std::string ClubRankingCsvText(const CClassificaSocieta& ranking);
std::string ClubRankingDetailsText(const CClassificaSocieta& ranking);

// The competitions that give the report's columns: the concluded ones of the meeting last walked,
// in collection order (none before the first walk).
std::vector<CGara*> ClubRankingColumns(const CClassificaSocieta& ranking);

}  // namespace qorn
