/*
 * Puts the model's process-wide values back by calling each unit's own reset or destroy function.
 * A unit that gains such a value needs its call here, or the value survives from one test into the
 * next.
 */
#include "model/model_state.h"

#include "model/gara.h"
#include "model/gara_types.h"
#include "model/iscritti.h"
#include "model/live_score.h"
#include "model/match.h"
#include "model/sectors.h"
#include "model/team_formats.h"
#include "model/tournament_factory.h"

namespace qorn {

void ResetModelState() {
  SetActiveRegionIndex(0);
  SetStoredBodyLimit(kDefaultStoredBodyLimit);
  ResetSectorRules();
  CGaraTypeTable::DestroyInstance();
  CGaraSquadraSubType::DestroyTable();
  ResetLiveScoreProcessValues();
  ResetMatchProcessValues();
  ResetEntryProcessValues();
  CTMatch::ResetTextProcessValues();
  CTMatch::ResetSimulationProcessValues();
  CTournamentFactory::DestroyInstance();
  ResetGaraProcessValues();
}

}  // namespace qorn
