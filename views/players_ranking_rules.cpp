/*
 * Turns ranking rows into display lines without touching any window. Columns and Line both branch
 * on pointsMode and must keep the same number and order of cells, because the texts are matched to
 * columns by index.
 */
#include "views/players_ranking_rules.h"

#include "foundation/text_helpers.h"
#include "model/member.h"
#include "ui/icon_pictures.h"

namespace qorn {

int32_t CPlayersRankingRules::SetRankOffset(int32_t offset) {
  const int32_t previous = m_rankOffset;
  m_rankOffset = offset;
  return previous;
}

std::vector<CRankingColumn> CPlayersRankingRules::Columns() const {
  if (pointsMode) return {{"Pos", 50, false}, {"Giocatore", 260, false}, {"Punti", 60, true}};
  return {
      {"Pos", 50, false}, {"Giocatore", 220, false}, {"Girone", 50, false}, {"Pos g.", 50, false}};
}

CRankingLine CPlayersRankingRules::Line(int index) const {
  CRankingLine line;
  if (index < 0 || index >= static_cast<int>(rows.size())) return line;
  const CRankingRow& row = rows[static_cast<size_t>(index)];
  // The offset shifts only the printed place: with offset 8, index 0 shows 9, while the bands
  // below still compare the bare index.
  line.texts.push_back(StringFormat("%d", m_rankOffset + index + 1));
  line.texts.push_back(row.member != nullptr ? row.member->GetDisplayName(true) : std::string());
  if (pointsMode) {
    line.texts.push_back(StringFormat("%d", row.member != nullptr ? row.member->GetPoints() : 0));
  } else {
    line.texts.push_back(row.group > 0 ? StringFormat("%d", row.group) : std::string("-"));
    if (row.position > 0) {
      line.texts.push_back(StringFormat("%d", row.position));
    } else {
      line.texts.push_back(row.position == 0 ? "Rit." : "-");
    }
  }
  // Place 0 wins over the bands, in points form too. Both bands are end indexes: with 2 and 4,
  // rows 0 and 1 fall in the first, 2 and 3 in the second, and the rest are grey.
  if (row.position == 0) {
    line.icon = kIconMatchNotPlayable;
    line.colour = kRankingGrey;
  } else if (index < firstBand) {
    line.icon = kIconMatchPlayed;
  } else if (index < secondBand) {
    line.icon = kIconMatchPlaying;
  } else {
    line.icon = kIconMatchWaiting;
    line.colour = kRankingGrey;
  }
  return line;
}

}  // namespace qorn
