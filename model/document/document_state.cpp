#include "model/document/document_state.h"

#include "database/database_state.h"
#include "model/document/document_settings.h"
#include "model/document/meeting.h"

namespace qorn {

void ResetDocumentState() {
  ResetDatabaseState();
  ResetMeetingProcessValues();
  ResetDocumentSettings();
}

}  // namespace qorn
