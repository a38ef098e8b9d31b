/*
 * Lets a trusted meeting leave without asking; otherwise only an explicit Yes to the warning lets
 * it go.
 */
#include "document/untrusted_meeting.h"

#include "document/qorn_doc.h"
#include "platform/prompter.h"

namespace qorn {

bool MayUntrustedMeetingLeave(const CQornDoc& doc) {
  if (!doc.IsUntrusted()) return true;
  return ShowMessage(kUntrustedMeetingLeavesQuestion, MessageKind::Warning, MessageButtons::YesNo,
                     1) == Answer::Yes;
}

}  // namespace qorn
