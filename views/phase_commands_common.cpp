/*
 * Wraps the dialogs around phase commands so that callers get plain results: a cancelled prompt
 * becomes an empty optional, and a modal dialog gives true only when it ends with OK. The search
 * prompts return small objects that the caller applies to its own players or matches. The context
 * menu builder gathers entries first and places its separator when the list is taken. Table
 * assignment and HTML export set up their rules or page before handing over to the dialog.
 */
#include "views/phase_commands_common.h"

#include <wx/defs.h>

#include <string>
#include <string_view>

#include "document/qorn_doc.h"
#include "engines/round.h"
#include "foundation/leading_int.h"
#include "foundation/text_helpers.h"
#include "logistics/time_bands.h"
#include "logistics/ui/match_assign_dlg.h"
#include "logistics/ui/match_assign_rules.h"
#include "model/export_contents.h"
#include "model/gara.h"
#include "model/member.h"
#include "publish/html_page.h"
#include "views/group_dialogs.h"

namespace qorn {

namespace {

constexpr const char* kFindPlayerLabel = "Nome giocatore da trovare";
constexpr const char* kFindMatchCheck = "Apri automaticamente i parziali";
constexpr const char* kBadMatchNumberText = "Numero incontro non valido";
constexpr const char* kSelfExchangeText = "Impossibile scambiare il giocatore con se stesso";
constexpr const char* kExchangeStartedText =
    "Impossibile effettuare lo scambio perche' alcuni incontri di uno dei gironi \""
    "sono gia' stati disputati.";
constexpr const char* kExchangeErrorFormat = "Impossibile effettuare lo scambio: errore %d";
constexpr const char* kAbsentQuestionFormat =
    "Impostare come assente il giocatore \"%s\" nelle partite non ancora disputate ?";

}  // namespace

Answer AskQuestion(const std::string& text, MessageButtons buttons, int defaultButton) {
  return ShowMessage(text, MessageKind::Question, buttons, defaultButton);
}

bool AskYesNo(const std::string& text) { return AskQuestion(text) == Answer::Yes; }

void CContextMenuBuilder::Add(int id, std::string text) {
  if (m_enabled(id)) m_items.emplace_back(id, std::move(text));
}

void CContextMenuBuilder::AddAlways(int id, std::string text) {
  m_items.emplace_back(id, std::move(text));
}

// Whether items follow the separator is unknown until now, so Separate only stores a position.
// With two items, Separate and one more, the mark is 2 and the size 3, so the id 0 entry goes in
// at index 2. Only one mark is held: a later Separate replaces an earlier one.
ContextMenuItems CContextMenuBuilder::Take() {
  if (m_separator && *m_separator > 0 && m_items.size() > *m_separator) {
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(*m_separator), {0, ""});
  }
  m_separator.reset();
  // A member is not moved implicitly on return, so the move is spelled out to avoid copying the
  // list.
  return std::move(m_items);
}

// m_wanted reads m_typed because typed has already been moved from; this relies on m_typed being
// declared first in the class.
CPlayerSearch::CPlayerSearch(std::string typed)
    : m_typed(std::move(typed)), m_wanted(ToLowerString(m_typed)) {}

// An empty search text is found at position 0, so it matches any member.
bool CPlayerSearch::Matches(const CMember& member) const {
  return ToLowerString(member.GetDisplayName(true)).find(m_wanted) != std::string::npos;
}

void CPlayerSearch::SayNotFound(const char* format) const {
  Say(StringFormat(format, m_typed.c_str()));
}

std::optional<CPlayerSearch> PromptPlayerSearch(const char* title) {
  std::optional<std::string> typed = PromptText(title, kFindPlayerLabel);
  if (!typed) return std::nullopt;
  return CPlayerSearch(std::move(*typed));
}

std::optional<CMatchSearch> PromptMatchSearch(const CheckPromptRunner& run, const char* title,
                                              const char* label) {
  CCheckPromptRequest request;
  request.title = title;
  request.question = label;
  request.checkText = kFindMatchCheck;
  const std::optional<CCheckPromptAnswer> answer = run(request);
  if (!answer) return std::nullopt;
  const int number = ReadTypedNumber(answer->text);
  // A returned search thus carries a number of at least 1. The caller gets the same empty result
  // as for a cancel, but the person has already been told why.
  if (number <= 0) {
    Say(kBadMatchNumberText);
    return std::nullopt;
  }
  return CMatchSearch{number, answer->checked};
}

std::string ExchangeFirstPlayerText(int group, const CMember& player) {
  return StringFormat("%d, %s <%s>", group, player.GetDisplayName(true).c_str(),
                      player.GetIdOrNoteText(false).c_str());
}

void SayExchangeRefused(int result) {
  if (result == kSwapSameMember) {
    Say(kSelfExchangeText);
  } else if (result == kSwapFirstGroupStarted || result == kSwapSecondGroupStarted) {
    Say(kExchangeStartedText);
  } else {
    Say(StringFormat(kExchangeErrorFormat, result));
  }
}

bool AskDeclareAbsent(const std::string& name) {
  return AskYesNo(StringFormat(kAbsentQuestionFormat, name.c_str()));
}

bool RunAutoLogistics(int phase, CTournament* tournament, CGara& gara,
                      const std::function<bool(CMatchAssignRules&)>& run) {
  // The bands live as long as this one assignment.
  CFasciaTurno bands;
  // rules receives a pointer to bands, which is declared first and so destroyed last. Both end
  // with this call, so run must not keep a reference to the rules.
  CMatchAssignRules rules(phase, tournament, &bands, gara.GetDateText());
  rules.SetCompetitionMatchLength(gara);
  rules.Init();
  return run(rules);
}

void ExportPhaseHtml(CHTMLPage& page, CQornDoc* doc, CGara* gara, std::string_view what,
                     const char* filter, const char* extension, const char* failedText) {
  page.SetManifestazione(doc != nullptr ? &doc->Meeting() : nullptr);
  page.SetGara(gara);
  const std::optional<std::string> path = AskSaveFile(
      {.filter = filter, .defaultExtension = extension, .contents = ContentsFor(what, gara)});
  // Cancelling ends quietly; failedText is kept for a write that was tried and returned 0 or less.
  if (!path || path->empty()) return;
  if (page.WriteFile(*path) <= 0) Say(failedText);
}

bool ShowQuorumDialog(wxWindow* parent, CSetQuroumRules& rules) {
  CSetQuroumDlg dialog(parent, rules);
  return dialog.ShowModal() == wxID_OK;
}

bool ShowMatchAssignDialog(wxWindow* parent, CMatchAssignRules& rules) {
  CMatchAssign dialog(parent, rules);
  return dialog.ShowModal() == wxID_OK;
}

}  // namespace qorn
