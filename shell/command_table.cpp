/*
 * Looks up command rows by id, evaluates the enabling rules that depend on the document, and turns
 * the rows into the menu bar. ReadCommandState takes one snapshot of the document and
 * DocumentRuleOn decides from that snapshot alone, so one reading can serve many rules. What a
 * command does to the meeting is sought among the rows first, then among the commands without a
 * row. BuildMenuSpec grows a popup tree from the rows' path strings, and Tidy prunes it at the
 * end.
 */
#include "shell/command_table.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "database/database.h"
#include "database/societa.h"
#include "database/ui/database_commands.h"
#include "database/ui/database_doc_commands.h"
#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "entries/ui/entries_rules.h"
#include "exchange/exchange_commands.h"
#include "hub/notify_commands.h"
#include "hub/ui/live_score_commands.h"
#include "model/gara.h"
#include "model/gare.h"
#include "network/ui/web_update_command.h"
#include "setup/ui/dependency_rules.h"
#include "shell/maintenance_commands.h"
#include "shell/startup.h"
#include "ui/command_ids.h"
#include "views/bracket_commands.h"
#include "views/group_player_commands.h"
#include "views/group_view_rules.h"
#include "views/topx_commands.h"

namespace qorn {

namespace {

using E = CommandEnabler;

// The largest number of competitions of a meeting.
constexpr int kMaxCompetitions = 255;

// The parts of a menu path.
std::vector<std::string> SplitMenuPath(std::string_view path) {
  std::vector<std::string> parts;
  for (;;) {
    // The spaces belong to the delimiter, so a bare ">" stays inside a label. On the last part sep
    // is npos and substr takes all that remains, so even an empty path yields one part;
    // BuildMenuSpec relies on that when it calls parts.back().
    size_t sep = path.find(" > ");
    parts.emplace_back(path.substr(0, sep));
    if (sep == std::string_view::npos) break;
    path.remove_prefix(sep + 3);
  }
  return parts;
}

// Drops separators at the ends or doubled, and popups left empty, at every level.
void Tidy(std::vector<MenuItemSpec>& items) {
  // Children go first: a popup whose items all vanish must already be empty when the loop below
  // judges it.
  for (MenuItemSpec& item : items) Tidy(item.items);
  std::vector<MenuItemSpec> kept;
  for (MenuItemSpec& item : items) {
    // Tested before the popup case because a separator also has id 0 and no items, and would be
    // dropped as an emptied popup.
    if (item.kind == CommandKind::kSeparator) {
      // Comparing with the last kept item, not the previous one, also catches separators that meet
      // once a popup between them is gone: "-, A, -, empty popup, -, B, -" leaves "A, -, B, -",
      // and the loop below removes the last one.
      if (kept.empty() || kept.back().kind == CommandKind::kSeparator) continue;
    } else if (item.id == 0 && item.items.empty()) {
      continue;  // an emptied popup
    }
    kept.push_back(std::move(item));
  }
  while (!kept.empty() && kept.back().kind == CommandKind::kSeparator) kept.pop_back();
  items = std::move(kept);
}

}  // namespace

const CommandTableEntry* FindCommand(int id) {
  // Separator rows carry id 0, so a search for 0 would otherwise return the first of them.
  if (id == 0) return nullptr;
  for (const CommandTableEntry& e : CommandTable()) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

const UnlistedCommandEntry* FindUnlistedCommand(int id) {
  for (const UnlistedCommandEntry& e : UnlistedCommands()) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

const char* CommandStatusText(int id) {
  const CommandTableEntry* e = FindCommand(id);
  return e != nullptr ? e->statusText : "";
}

MeetingUse CommandMeetingUse(int id) {
  // An unknown id gets the cautious answer, so its failure is not reported as having left the
  // meeting unchanged.
  if (const CommandTableEntry* e = FindCommand(id)) return e->meeting;
  const UnlistedCommandEntry* e = FindUnlistedCommand(id);
  return e != nullptr ? e->meeting : MeetingUse::kMayChange;
}

bool CommandOnlyReadsMeeting(int id) { return OnlyReads(CommandMeetingUse(id)); }

CommandModelState ReadCommandState(const CQornDoc& doc) {
  CommandModelState state;
  const CGare& gare = doc.Meeting().Gare();
  state.competitionCount = gare.Count();
  // Without a selection the phase keeps its default 0, the same value as the entry phase, so rules
  // on the phase must test hasSelection too.
  if (const CGara* selected = doc.GetSelectedGara()) {
    state.hasSelection = true;
    state.selectedPhase = selected->GetCurrentPhase();
    state.selectionTakesGroupLayout = selected->CanUsePlacementFile();
  }
  state.canCreateDraw = doc.CanCreateDraw();
  for (const CGara* gara : gare.GetAll()) {
    if (gara == nullptr) continue;
    if (gara->CountEntries() > 0) state.meetingHasEntries = true;
    if (gara->GetKind() == kKindSingles && gara->HasStarted()) state.singlesStarted = true;
    if (gara->IsConcluded()) state.anyConcluded = true;
  }
  state.eloEnabled = doc.Elo().enabled;
  // A database still being read is not waited for here: its commands come on once it is in.
  const bool reading = doc.IsReadingDatabase();
  // During the read databaseHasData stays false; afterwards one club or one player is enough to
  // set it.
  if (!reading) {
    const CDataBase* database = doc.GetDatabase();
    const CSocieta* clubs = doc.GetClubs();
    state.databaseHasData = (clubs != nullptr && clubs->ClubCount() > 0) ||
                            (database != nullptr && database->MemberCount() > 0);
  }
  state.publicationSwitch = doc.Meeting().GetPublicationAllowed();
  state.canAutoEnterWinners = CanAutoEnterWinners(doc);
  state.liveScoreSync = IsLiveScoreAllowed(false, HubConnectionEnabled());
  state.liveScoreDownload = IsLiveScoreAllowed(true, HubConnectionEnabled());
  // The order matters: while the database is being read, the short circuit keeps
  // CanRecomputeRanking from being called.
  state.canRecomputeRanking = !reading && CanRecomputeRanking(doc);
  state.canEnterPlaceholders = CanEnterPlaceholders(doc, 0);
  return state;
}

std::optional<bool> DocumentRuleOn(CommandEnabler enabler, const CommandModelState& s) {
  switch (enabler) {
    case E::kAlways:
    case E::kNone:
      return true;
    case E::kHasCompetitions:
      return s.competitionCount > 0;
    case E::kHasSelection:
      return s.hasSelection;
    case E::kNoSelection:
      return !s.hasSelection;
    case E::kBelowMaxCompetitions:
      // With 254 competitions the command is still on and can bring the count to 255, where it
      // goes off.
      return s.competitionCount < kMaxCompetitions;
    case E::kSelectionInEntryPhase:
      return s.hasSelection && s.selectedPhase == 0;
    case E::kCanCreateDraw:
      return s.canCreateDraw;
    case E::kSelectionTakesGroupLayout:
      return s.hasSelection && s.selectionTakesGroupLayout;
    case E::kCanAutoEnterWinners:
      return s.canAutoEnterWinners;
    case E::kMeetingHasNoEntries:
      return !s.meetingHasEntries;
    case E::kDatabaseHasData:
      return s.databaseHasData;
    case E::kCanRecomputeRanking:
      return s.canRecomputeRanking;
    case E::kPublicationOn:
      return s.competitionCount > 0 && s.publicationSwitch;
    case E::kSinglesStarted:
      return s.singlesStarted;
    case E::kAnyConcluded:
      return s.anyConcluded;
    case E::kEloEnabled:
      return s.eloEnabled;
    case E::kLiveScoreSync:
      return s.liveScoreSync;
    case E::kLiveScoreDownload:
      return s.liveScoreDownload;
    case E::kCanEnterPlaceholders:
      return s.canEnterPlaceholders;
    case E::kEntriesPane:
    case E::kDatabasePane:
    case E::kGroupView:
    case E::kBracketView:
    case E::kTopXView:
    case E::kPhaseView:
    case E::kFocusedText:
      return std::nullopt;  // not the document's rule: its owner decides
  }
  // Reached only by a value outside the enumeration. The switch has no default, so a compiler can
  // warn when a new enabler lacks its case.
  return std::nullopt;
}

const std::vector<int>& ToolbarLayout() {
  static const std::vector<int> layout = {kCmdFileNew,
                                          kCmdFileOpen,
                                          kCmdFileSave,
                                          0,
                                          kCmdEditCut,
                                          kCmdEditCopy,
                                          kCmdEditPaste,
                                          0,
                                          kCmdCompetitionInfo,
                                          0,
                                          kCmdGroupFindPlayer,
                                          kCmdGroupFindMatch,
                                          kCmdBracketFindPlayer,
                                          kCmdBracketFindMatch,
                                          0,
                                          kCmdBracketZoomReset,
                                          kCmdBracketZoomIn,
                                          kCmdBracketZoomOut,
                                          0,
                                          kCmdBracketConsolation,
                                          0,
                                          kCmdBracketNarrow,
                                          kCmdBracketWiden,
                                          0,
                                          kCmdLiveScoreSyncCompetition,
                                          0,
                                          kCmdAppAbout};
  return layout;
}

std::vector<MenuItemSpec> BuildMenuSpec() {
  std::vector<MenuItemSpec> bar;
  for (const CommandTableEntry& e : CommandTable()) {
    if (e.kind == CommandKind::kToolbar) continue;  // a toolbar button only
    std::vector<std::string> parts = SplitMenuPath(e.menuPath);
    std::vector<MenuItemSpec>* level = &bar;
    // The last part is the item itself and is left out: "File > Export > PDF" finds or makes File
    // in the bar, then Export inside File, and PDF is added to Export after the loop.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      // Id 0 together with kCommand marks a popup, so a command or separator with the same text is
      // not taken for one. Rows that share a path prefix meet in one popup even when they are not
      // adjacent in the table.
      auto it = std::find_if(level->begin(), level->end(), [&](const MenuItemSpec& m) {
        return m.id == 0 && m.kind == CommandKind::kCommand && m.text == parts[i];
      });
      if (it == level->end()) {
        MenuItemSpec popup;
        popup.text = parts[i];
        level->push_back(std::move(popup));
        // push_back may reallocate and invalidate the iterator, so it is taken again. The level
        // pointer stays valid because, once the walk goes deeper, only the inner vectors grow
        // until the next row restarts from the bar.
        it = level->end() - 1;
      }
      level = &it->items;
    }
    MenuItemSpec item;
    item.kind = e.kind;
    item.id = e.id;
    // A separator's path only chooses the popup it goes in; its final "-" is not used as text.
    if (e.kind != CommandKind::kSeparator) {
      item.text = parts.back();
      item.help = CommandStatusText(e.id);
    }
    level->push_back(std::move(item));
  }
  // Done only now, since a separator is known to be the last of its popup only when all rows are
  // in.
  Tidy(bar);
  return bar;
}

}  // namespace qorn
