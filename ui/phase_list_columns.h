// The columns the lists of matches and of standings share: the group view's and the Top X view's
// lists, and the live-score conflicts list (its first five match columns), start with the same
// columns in the same order.
#pragma once

namespace qorn {

// "ID", "Giocatore 1", "Giocatore 2", "Risultato", "Dettagli", "Logistica"; the Top X view adds
// "S" (the match can be played) and "Info extra" (the match's caption).
enum PhaseMatchColumn : int {
  kMatchNumberColumn,
  kMatchFirstSideColumn,
  kMatchSecondSideColumn,
  kMatchResultColumn,
  kMatchDetailsColumn,
  kMatchLogisticsColumn,
  kMatchPlayableColumn,
  kMatchCaptionColumn
};

// "Pos", "Giocatore", "NS", "Punti", "G", "V", "P", "Seq. tie-break". A Top AB's standings keep
// the columns before the tie-break and go on with one column per stage.
enum PhaseStandingsColumn : int {
  kStandingsPlaceColumn,
  kStandingsNameColumn,
  kStandingsBibColumn,
  kStandingsPointsColumn,
  kStandingsPlayedColumn,
  kStandingsWonColumn,
  kStandingsLostColumn,
  kStandingsTieBreakColumn
};

}  // namespace qorn
