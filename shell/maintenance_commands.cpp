/*
 * Maintenance commands on the selected gara of a document: entering placeholder members,
 * substituting one player for another, updating match statuses, comparing stored results with
 * recomputed ones and exporting statistics. Each command looks up the gara afresh from the
 * document and keeps no state between calls. The two that change entries ask for text, validate it
 * completely before touching anything, then refresh the views and mark the document modified. The
 * consistency test works on copies of the matches and hands the differences to a list runner given
 * by the caller.
 */
#include "shell/maintenance_commands.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "database/database.h"
#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "engines/phase_records.h"
#include "foundation/text_helpers.h"
#include "hub/co_sync.h"
#include "model/gara.h"
#include "model/iscritti.h"
#include "model/match.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/sectors.h"
#include "model/tournament.h"
#include "platform/prompter.h"
#include "rankings/report_commands.h"

namespace qorn {

namespace {

// A document without a shell has no views to refresh, so the call then does nothing.
void UpdateViews(CQornDoc& doc, int hint) {
  if (CDocumentShell* shell = doc.GetShell()) shell->UpdateAllViews(hint);
}

// The answer of the placeholder question: its leading digits (after blanks and a sign); text
// without digits reads as 0. A number too large to hold reads as the largest one.
long long LeadingNumber(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// One whole number of the substitution answer: blanks, a sign and digits, then nothing but
// blanks; nothing for any other text or a number out of range.
std::optional<int32_t> ReadId(const std::string& text) {
  // Reads " 12 " as 12 and rejects "12x", "" and "1 2".
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so a stale ERANGE would otherwise reject a
  // good number.
  errno = 0;
  const long value = std::strtol(begin, &end, 10);
  // Where long is 64 bits wide the two comparisons catch values beyond int32_t; where it is 32
  // bits wide only ERANGE does.
  if (end == begin || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
    return std::nullopt;
  }
  while (*end != '\0' && std::isspace(static_cast<unsigned char>(*end))) ++end;
  if (*end != '\0') return std::nullopt;
  return static_cast<int32_t>(value);
}

// CTMatch::CheckConsistency of a match that is not decided yet.
constexpr int kMatchNotDecided = -3;

// Keeps empty parts: "12,34" gives two parts, "12," gives "12" and "", and an empty text gives one
// empty part. The caller can therefore check the count first and leave blank numbers to ReadId.
std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    // With no comma left, npos as the length takes the rest of the text.
    parts.push_back(text.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

}  // namespace

// Returns 0 when the stored winner and sets agree with the recomputed ones, 1 when they differ, -1
// for a team tie and kMatchNotDecided for a match below kMatchCancelled. The text is written only
// with result 1 and may be null.
int CheckConsistency(const CTMatch& match, std::string* text) {
  if (match.IsTeamTie()) return -1;
  if (match.GetStatus() < kMatchCancelled) return kMatchNotDecided;
  // The result is worked out again on a copy, so the stored match stays as it is. Putting the copy
  // back in progress lets the status after FinishResult show whether the recomputation decided it.
  CTMatch derived(match);
  derived.SetStatus(kMatchInProgress);
  derived.FinishResult();
  const bool decided = derived.GetStatus() >= kMatchCancelled;
  // A stored 3-1 against a recomputed 3-2 counts as a difference even when the winner is the same.
  if (decided && derived.GetWinnerSide() == match.GetWinnerSide() &&
      derived.GetSetsWon(0) == match.GetSetsWon(0) &&
      derived.GetSetsWon(1) == match.GetSetsWon(1)) {
    return 0;
  }
  if (text != nullptr) {
    *text = StringFormat("Memorizzato: %d-%d (vince %d), ricalcolato: ", match.GetSetsWon(0),
                         match.GetSetsWon(1), match.GetWinnerSide());
    *text += decided ? StringFormat("%d-%d (vince %d)", derived.GetSetsWon(0),
                                    derived.GetSetsWon(1), derived.GetWinnerSide())
                     : std::string("non concluso");
  }
  return 1;
}

bool CanEnterPlaceholders(const CQornDoc& doc, int phase) {
  const CGara* gara = doc.GetSelectedGara();
  return gara != nullptr && gara->GetKind() == kKindSingles && gara->GetCurrentPhase() == phase;
}

bool HasSelectedTournament(const CQornDoc& doc) {
  const CGara* gara = doc.GetSelectedGara();
  return gara != nullptr && gara->GetTournament() != nullptr;
}

// True when at least one placeholder was entered, even if a later one failed; false leaves views
// and modified flag alone.
bool OnEnterPlaceholders(CQornDoc& doc) {
  CGara* gara = doc.GetSelectedGara();
  if (gara == nullptr || !CanEnterPlaceholders(doc, 0)) return false;
  const std::optional<std::string> answer =
      PromptText(kPlaceholdersTitle, kPlaceholdersQuestion, kPlaceholdersDefault);
  if (!answer) return false;
  const long long count = LeadingNumber(*answer);
  // Text without digits arrives as 0 and an oversized number as the largest long long, so this one
  // range check turns both away.
  if (count < 1 || count > kMaxPlaceholdersAtOnce) {
    Say(kValueNotAllowedText);
    return false;
  }
  int entered = 0;
  for (long long i = 0; i < count; ++i) {
    CMemberRef placeholder = CIscritti::NewPlaceholderMember();
    if (!placeholder) {
      Say(kPlaceholderFailedMessage, MessageKind::Error);
      break;
    }
    // The id is set before the member is entered; OnSubstitutePlayer finds entries by this number.
    placeholder->SetUniqueId(NewMemberId());
    if (gara->AddEntry(placeholder.Get(), -1.0) != 1) {
      Say(kPlaceholderFailedMessage, MessageKind::Error);
      // Stops at the first failure but keeps the placeholders already entered, which still need
      // the renaming and refresh below.
      break;
    }
    ++entered;
  }
  if (entered == 0) return false;
  gara->Entries().RenameQualifierPlaceholders();
  UpdateViews(doc, kHintEntriesChanged);
  doc.SetModifiedFlag();
  return true;
}

// The answer is "old,new": the first id is looked up among the gara's entries, the second in the
// database. False means nothing was substituted; true can also follow a second pass that failed.
bool OnSubstitutePlayer(CQornDoc& doc) {
  CGara* gara = doc.GetSelectedGara();
  if (gara == nullptr || gara->GetTournament() == nullptr) return false;
  const std::optional<std::string> answer =
      PromptText(kSubstituteTitle, kSubstituteQuestion, kSubstituteExample);
  if (!answer) return false;
  const std::vector<std::string> parts = SplitAtCommas(*answer);
  if (parts.size() != 2) {
    Say(kTwoNumbersText);
    return false;
  }
  const std::optional<int32_t> oldId = ReadId(parts[0]);
  const std::optional<int32_t> newId = ReadId(parts[1]);
  if (!oldId || !newId) {
    Say(kInvalidDataText);
    return false;
  }
  CMember* oldMember = nullptr;
  const CIscritti& entries = gara->Entries();
  // The search ends at the first entry with this id.
  for (int i = 0; i < entries.Count() && oldMember == nullptr; ++i) {
    CIscrizione entry;
    if (entries.GetEntry(i, &entry) && entry.member != nullptr &&
        entry.member->GetUniqueId() == *oldId) {
      oldMember = entry.member;
    }
  }
  if (oldMember == nullptr) {
    Say(kReplacedNotFoundText);
    return false;
  }
  CMember* newMember = nullptr;
  if (const CDataBase* database = doc.GetDatabase()) {
    for (int i = 0; i < database->MemberCount() && newMember == nullptr; ++i) {
      CMember* m = database->MemberAt(i);
      if (m != nullptr && m->GetUniqueId() == *newId) newMember = m;
    }
  }
  if (newMember == nullptr) {
    Say(kReplacementNotFoundText);
    return false;
  }
  const std::string question =
      StringFormat(kSubstituteQuestionFormat, oldMember->GetDisplayName(false).c_str(),
                   newMember->GetDisplayName(false).c_str());
  if (ShowMessage(question, MessageKind::Question, MessageButtons::YesNo) != Answer::Yes) {
    return false;
  }
  // The first pass only checks; the second one substitutes.
  for (int pass = 0; pass < 2; ++pass) {
    CSubstitutionRequest request;
    request.memberToEnter = newMember;
    request.memberToReplace = oldMember;
    request.checkOnly = pass == 0 ? 1 : 0;
    CSubstitutionResult result;
    const int rc = gara->SubstitutePlayer(request, &result);
    // The substitution itself must be done: "not applicable" changed nothing.
    if (rc < 0 || (pass == 1 && rc == 0)) {
      // A failed substitution may have replaced some members already: the lists are filled
      // again before the message, whose loop repaints them.
      if (pass > 0) UpdateViews(doc, kHintEntriesChanged);
      Say(StringFormat(kSubstituteResultFormat, rc, pass), MessageKind::Information);
      return pass > 0;
    }
  }
  // The lists show the new member before the message's loop repaints them.
  UpdateViews(doc, kHintEntriesChanged);
  doc.SetModifiedFlag();
  Say(kSubstituteDoneText, MessageKind::Information);
  return true;
}

void OnUpdateMatchStatus(CQornDoc& doc) {
  if (!HasSelectedTournament(doc)) return;
  try {
    // An exception from the update is shown as an error message and goes no further.
    doc.GetSelectedGara()->GetTournament()->UpdateMatchStatus();
  } catch (const std::exception& e) {
    Say(e.what(), MessageKind::Error);
  }
}

void OnTestConflicts(CQornDoc& doc, const ConflictListRunner& showList) {
  CGara* gara = doc.GetSelectedGara();
  if (gara == nullptr) {
    Say(kNoGaraSelectedText);
    return;
  }
  CTournament* tournament = gara->GetTournament();
  if (tournament == nullptr) {
    Say(kNoTournamentSelectedText);
    return;
  }
  CPhaseMatchSet set;
  tournament->CollectPhaseMatches(&set);
  std::vector<CMatchConflict> conflicts;
  // Differences are collected for the list, while a team tie's -1 brings up a message of its own
  // for each such match.
  for (CTMatch* match : set.matches) {
    if (match == nullptr) continue;
    std::string text;
    const int rc = CheckConsistency(*match, &text);
    if (rc > 0) {
      CMatchConflict conflict;
      conflict.match = match;
      conflict.remoteText = text;
      conflicts.push_back(conflict);
    } else if (rc < 0 && rc != kMatchNotDecided) {
      // A match that agrees, or is not decided yet, has nothing to say.
      Say(StringFormat(kConsistencyFailedFormat, rc));
    }
  }
  // The runner may be empty, and then nothing is listed. Otherwise it is called even with no
  // conflicts, and its answer decides whether the closing message appears.
  if (showList && showList(conflicts)) Say(kConflictsDoneText, MessageKind::Error);
}

void OnDumpGeneric(CQornDoc& doc) {
  // The sector rules choose only the wording of the question; the export call is the same for
  // both.
  const char* question = GetSectorRules() == 1 ? kNewBuildGroupQuestion : kOldBuildGroupQuestion;
  if (ShowMessage(question, MessageKind::Question, MessageButtons::YesNo) == Answer::Yes) {
    ExportEloStatistics(doc, true);
  }
}

}  // namespace qorn
