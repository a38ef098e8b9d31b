// Process-wide values of the player and club database, kept in one place so that tests can reset
// them.
#pragma once

namespace qorn {

// Restores every process-wide value of the database library to its value at program start.
void ResetDatabaseState();

}  // namespace qorn
