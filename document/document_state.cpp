#include "document/document_state.h"

#include "document/document_settings.h"
#include "document/meeting.h"
#include "engines/engines_state.h"

namespace qorn {

void ResetDocumentState() {
  ResetEnginesState();  // and the libraries below
  ResetMeetingProcessValues();
  ResetDocumentSettings();
}

}  // namespace qorn
