#include "document/document_state.h"

#include "database/database_state.h"
#include "document/document_settings.h"
#include "document/meeting.h"
#include "engines/engines_state.h"

namespace qorn {

void ResetDocumentState() {
  // The two libraries below, each with the model under it.
  ResetEnginesState();
  ResetDatabaseState();
  ResetMeetingProcessValues();
  ResetDocumentSettings();
}

}  // namespace qorn
