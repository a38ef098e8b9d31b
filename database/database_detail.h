// Helpers shared by the sources of the player database.
#pragma once

namespace qorn::database_detail {

// Called by every database constructor: the first call of the process fixes the latest birth
// date the ASCII import accepts.
void NoteDatabaseCreated();
// That date (taken now when no database was made since the last reset).
int ImportLatestBirthDay();

}  // namespace qorn::database_detail
