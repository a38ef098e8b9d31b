/*
 * Writes the notification data of the document's meeting to a file the user picks and reports the
 * outcome in one message.
 */
#include "hub/notify_commands.h"

#include <optional>
#include <string>

#include "document/qorn_doc.h"
#include "hub/sms_extractor.h"
#include "platform/prompter.h"

namespace qorn {

bool OnExportNotificationData(CQornDoc& doc) {
  const std::optional<std::string> path = AskSaveFile({.filter = kSmsExportFilter,
                                                       .defaultExtension = kSmsExportExtension,
                                                       .contents = "Notifiche ai giocatori"});
  if (!path) return false;
  CSMSDataExtractor extractor;
  const int result = extractor.Extract(&doc.Meeting(), 1);
  const int saved = extractor.GetBuffer().SaveToFile(path->c_str());
  // The extraction result is judged only after the save, so a run that gives 0 or less is still
  // written and then reported as failed.
  if (saved == 0) {
    ShowMessage(kSmsExportCannotSave);
  } else if (saved == 1 && result > 0) {
    ShowMessage(kSmsExportSaved, MessageKind::Information);
  } else {
    ShowMessage(kSmsExportFailed);
  }
  return false;
}

}  // namespace qorn
