// What the group, bracket and Top X views' commands share: their questions and the messages they
// have in common, the builder of their context menus, the find-a-player and find-a-match prompts,
// the report of a refused player exchange, the automatic table assignment, the HTML export of a
// phase and the dialogs that the bracket and Top X commands open alike.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/prompter.h"
#include "views/group_dialogs_rules.h"

class wxWindow;

namespace qorn {

class CGara;
class CHTMLPage;
class CMatchAssignRules;
class CMember;
class CQornDoc;
class CSetQuroumRules;
class CTournament;

// Messages the phase views' commands share.
inline constexpr const char* kInternalStopText = "Errore interno, impossibile continuare !";
inline constexpr const char* kResetFailedText = "Errore nella rimozione della gara";

// A question to the person (Yes/No unless other buttons are given, the first focused unless
// another is: 1 the second, 2 the third), and whether it was answered Yes.
Answer AskQuestion(const std::string& text, MessageButtons buttons = MessageButtons::YesNo,
                   int defaultButton = 0);
bool AskYesNo(const std::string& text);

// A context menu: command ids with their texts, 0 for a separator.
using ContextMenuItems = std::vector<std::pair<int, std::string>>;

// Builds a context menu from the commands enabled at one moment.
class CContextMenuBuilder {
 public:
  explicit CContextMenuBuilder(std::function<bool(int)> enabled) : m_enabled(std::move(enabled)) {}
  // The item, when its command is enabled.
  void Add(int id, std::string text);
  // The item whatever its command's state (a command of the view itself, which it enables).
  void AddAlways(int id, std::string text);
  // A separator here, kept only when items stand both before and after it.
  void Separate() { m_separator = m_items.size(); }
  ContextMenuItems Take();

 private:
  std::function<bool(int)> m_enabled;
  ContextMenuItems m_items;
  std::optional<size_t> m_separator;
};

// The name asked by a find-a-player command ("Nome giocatore da trovare").
class CPlayerSearch {
 public:
  explicit CPlayerSearch(std::string typed);
  // Whether the member's display name holds the typed text, ignoring case.
  bool Matches(const CMember& member) const;
  // Says that no player was found: format takes the typed text.
  void SayNotFound(const char* format) const;

 private:
  std::string m_typed;
  std::string m_wanted;
};
// Asks the name under title; nothing when cancelled.
std::optional<CPlayerSearch> PromptPlayerSearch(const char* title);

// The number asked by a find-a-match command, with its check box "Apri automaticamente i
// parziali".
struct CMatchSearch {
  int number = 0;
  bool openResult = false;
};
using CheckPromptRunner =
    std::function<std::optional<CCheckPromptAnswer>(const CCheckPromptRequest& request)>;
// Asks the number under title and label through run; a number not above 0 is refused with
// "Numero incontro non valido". Nothing when cancelled or refused.
std::optional<CMatchSearch> PromptMatchSearch(const CheckPromptRunner& run, const char* title,
                                              const char* label);

// The exchange dialog's first player: its group or stage (from 1), name and id.
std::string ExchangeFirstPlayerText(int group, const CMember& player);
// Says why an exchange of players was refused (a result not above 0).
void SayExchangeRefused(int result);

// Asks whether the player is to be set absent in the matches not yet played.
bool AskDeclareAbsent(const std::string& name);

// The automatic table assignment of the competition's phase, shown by run over its opened rules;
// true when a plan was accepted.
bool RunAutoLogistics(int phase, CTournament* tournament, CGara& gara,
                      const std::function<bool(CMatchAssignRules&)>& run);

// Writes the competition's page where the person chooses (filter, extension); says failedText
// when it cannot be written. The dialog proposes "<meeting> - <what> - <competition>". The page is
// written for the web: the main window's door asks about an untrusted meeting before the command
// runs (its row says it sends the meeting).
void ExportPhaseHtml(CHTMLPage& page, CQornDoc* doc, CGara* gara, std::string_view what,
                     const char* filter, const char* extension, const char* failedText);

// The dialogs that the bracket and Top X commands open alike, over parent; true on OK.
bool ShowQuorumDialog(wxWindow* parent, CSetQuroumRules& rules);
bool ShowMatchAssignDialog(wxWindow* parent, CMatchAssignRules& rules);

}  // namespace qorn
