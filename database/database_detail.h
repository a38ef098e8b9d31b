// Helpers shared by the sources of the player database.
#pragma once

namespace qorn::database_detail {

// A warning or notice of the ASCII imports: printed on the standard output and written to the
// process log (level 3). Formats are literals of our own.
void ImportNotice(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Called by every database constructor: the first call of the process fixes the latest birth
// date the ASCII import accepts.
void NoteDatabaseCreated();
// That date (taken now when no database was made since the last reset).
int ImportLatestBirthDay();

}  // namespace qorn::database_detail
