#include "model/document/document_state.h"

#include "engines/engines_state.h"
#include "model/document/document_settings.h"
#include "model/document/meeting.h"

namespace qorn {

void ResetDocumentState() {
  ResetEnginesState();  // and the libraries below
  ResetMeetingProcessValues();
  ResetDocumentSettings();
}

}  // namespace qorn
