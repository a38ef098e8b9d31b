/*
 * Carries out the set-up commands of a meeting: the draw of a competition, made-up competitions
 * and entries, and several developer tests. A draw builds the tournament object, passes it through
 * RunGauge and then reads the gauge's result; a draw given up or failed there deletes the object,
 * so that the competition can be drawn again. The fake entries take their players from Candidates.
 * Dialogs are reached through CSetupHost, whose defaults act as if the person had cancelled,
 * except for the draw gauge, which still runs the draw.
 */
#include "shell/setup_commands.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <numeric>
#include <set>

#include "database/database.h"
#include "database/societa.h"
#include "document/full_simulation.h"
#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "engines/round.h"
#include "foundation/log_sink.h"
#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "model/export_contents.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/gare.h"
#include "model/iscritti.h"
#include "model/match.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/model_state.h"
#include "model/tournament.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"
#include "shell/tab_protocol.h"
#include "ui/find_terms.h"

namespace qorn {

// CreateDraw puts the numbered list of open competitions between this head and the tail below,
// which ends with the question.
const char* const kUnfinishedPrerequisitesHead =
    "ATTENZIONE: le seguenti gare, da cui la gara corrente dipende, non sono ancora "
    "terminate:\n\n";
const char* const kUnfinishedPrerequisitesTail =
    "Se si procede ugualemente alla creazione del tabellone si corre il rischio di escludere "
    "eventuali giocatori aventi diritto a partecipare per il posizionamento raggiunto nelle gare "
    "di cui sopra (a meno che le iscrizioni non siano state fatte con le gare ancora in "
    "corso).\n\nSi e' sicuri di voler continuare ?";
const char* const kCreateDrawQuestion =
    "La creazione del tabellone comporterà la chiusura della fase di iscrizione dei giocatori e "
    "il passaggio alla fase di disputa degli incontri per la gara selezionata.\nSarà comunque "
    "possibile tornare alla fase iscrizioni fino a quando non verranno disputate le "
    "partite.\n\nProcedere con la creazione del tabellone ?";
const char* const kNoAnticipationQuestion =
    "L'anticipazione automatica degli incontri nei gironi per giocatori della stessa squadra è "
    "disabilitata. Si desidera procedere ugualmente?";
const char* const kTtxQuestion =
    "Per questa gara e' stata impostata la modalita' TTX. Tutti gli incontri verranno creati con "
    "questo attributo e i set dovranno essere terminati manualmente.\n\nContinuare ?";
// The four numbers are, in order, the nominal group size, the players in the groups, the count of
// groups and their real size. CreateDraw passes them by position, so a reworded text must keep
// that order.
const char* const kGroupSizeNoticeFormat =
    "La gara nominalmente prevede gironi da %d giocatori ciascuno. Tuttavia poiché il numero di "
    "partecipanti ai gironi è %d, non è stato possibile creare nemmeno un girone di suddetta "
    "dimensione.\n\nTutti e %d i gironi sono da %d giocatori.";
const char* const kNoFederationTableText =
    "Il programma non dispone di una tabella NORBA per il numero di giocatori presenti, pertanto "
    "è stato impiegato un algoritmo standard per la generazione degli incontri";
const char* const kFakeMeetingQuestion =
    "Verranno inserite alcune gare fittizzie per il test del programma.\n\nContinuare ?";

namespace {

// Masks handed to the views through Refresh; CreateDraw picks one by the phases of the new format.
// kHintTopXBit is not used alone but or-ed onto a groups hint: 0x40C becomes 0x60C.
constexpr int kHintGroups = 0x40C;
constexpr int kHintGroupsKnockout = 0x4CC;
constexpr int kHintTopXBit = 0x200;
constexpr int kHintKnockout = 0xC4;
constexpr int kHintTopX = 0xE00;

// Any answer but Yes counts as a refusal, so callers can simply return on false.
bool AskYesNo(const std::string& text) {
  return ShowMessage(text, MessageKind::Plain, MessageButtons::YesNo) == Answer::Yes;
}
void Inform(const std::string& text) { ShowMessage(text, MessageKind::Information); }

// Today as "d/mm/yyyy".
std::string TodayText() {
  const std::time_t now = std::time(nullptr);
  // localtime_r writes into the local struct rather than a shared one. Its months count from 0 and
  // its years from 1900, hence the additions below: 5 March 2024 gives "5/03/2024".
  std::tm local{};
  localtime_r(&now, &local);
  return StringFormat("%d/%02d/%4d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

// A whole number typed into a prompt; nothing for anything else.
std::optional<long long> ParseCount(const std::string& text) {
  const std::string trimmed = TrimString(text);
  if (trimmed.empty()) return std::nullopt;
  char* end = nullptr;
  const long long value = std::strtoll(trimmed.c_str(), &end, 10);
  // strtoll stops at the first character it cannot use, so the whole text was a number only if it
  // stopped at the end: "12a" is refused, " 12 " passes because it was trimmed.
  if (end == nullptr || *end != '\0') return std::nullopt;
  return value;
}

// Keeps two outcomes apart: nothing when the prompt was cancelled, and 0 when the text is not a
// whole number. Callers end silently on the first; OnFakeEntries and OnTestRollingDraw answer the
// second with their out-of-range message.
std::optional<long long> PromptCount(const std::string& title, const std::string& question,
                                     const std::string& initial = {}) {
  const std::optional<std::string> answer = PromptText(title, question, initial);
  if (!answer) return std::nullopt;
  return ParseCount(*answer).value_or(0);
}

// The fake-meeting table: type name, formula, sigla, entries (0 every eligible player).
struct FakeRow {
  const char* typeName;
  int formula;
  const char* sigla;
  // Counts players for singles and pairs for doubles. The 0 works for singles alone: AddFakePairs
  // makes nothing for it, and OnFakeMeeting would report the row as an error.
  int entries;
};
// The type names are looked up by text in OnFakeMeeting, so they must match the type table
// exactly. The codes must differ from each other, since the meeting refuses a second competition
// of the same code.
constexpr FakeRow kFakeMeeting[] = {
    {"Singolo Maschile Allievi", kFormulaCombined, "DB01", 0},
    {"Singolo Femminile Under21", kFormulaCombined, "DB02", 0},
    {"Singolo Femminile 4°", kFormulaCombined, "DB03", 0},
    {"Singolo Maschile Allievi", kFormulaCombined, "DB04", 0},
    {"Doppio Misto Allievi", kFormulaCombined, "DB05", 31},
    {"Singolo Maschile Assoluto", kFormulaSingleGroup, "DB06", 10},
    {"Doppio Maschile Assoluto", kFormulaSingleGroup, "DB07", 10},
    {"Singolo Femminile Veterani 40-50", kFormulaSingleGroup, "DB08", 8},
    {"Singolo Maschile Veterani 50-60", kFormulaKnockOut, "DB09", 512},
    {"Singolo Femminile Veterani 40-50", kFormulaKnockOut, "DB10", 7},
    {"Doppio Femminile Veterani 40-50", kFormulaKnockOut, "DB11", 12},
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The host's defaults

void CSetupHost::RunDrawGauge(CDrawGaugeRules& rules) {
  // Even without a window the step has to run, because CreateDraw and the rolling test read the
  // rules' result afterwards; the callback ignores what it is given.
  rules.RunStep([](int, const char*) { return 3; });
}

std::optional<uint32_t> CSetupHost::ChooseConstraints(
    const std::string&, const std::vector<std::pair<std::string, bool>>&) {
  return std::nullopt;
}

std::optional<int> CSetupHost::ChooseFlexibleGroups(int, int, int,
                                                    const std::vector<CGroupComposition>&) {
  // CreateDraw takes this as a cancelled choice, so a host that does not override it cannot draw a
  // competition with flexible groups.
  return std::nullopt;
}

bool CSetupHost::RunFindDialog(CFindTerms&) { return false; }

void CSetupHost::RunClubQuickFind(const CSocieta&) {}

bool CSetupHost::RunResultEntry(CTMatch&) { return false; }

// A null host is replaced by the default one, so host_ is called everywhere without a check. A
// host passed in is kept by pointer and must outlive this object.
CSetupCommands::CSetupCommands(CQornDoc& doc, CSetupHost* host)
    : doc_(doc), host_(host != nullptr ? host : &defaultHost_) {}

void CSetupCommands::Refresh(int hint) {
  // A document without a shell has no views to tell, and the commands still work on it.
  if (CDocumentShell* shell = doc_.GetShell()) shell->UpdateAllViews(hint);
}

// ---------------------------------------------------------------------------------------------
// The draw

void CSetupCommands::OnCreateDrawFromCsv() {
  // Tested here so that no file is asked for in vain; CreateDraw tests the selection again for its
  // other callers.
  if (doc_.GetSelectedGara() == nullptr) return;
  const std::optional<std::string> path = AskOpenFile(kGroupLayoutFilter, "csv");
  if (!path) return;
  CreateDraw(*path);
}

// The part of a draw shared by CreateDraw and the rolling test; gara must already hold its
// tournament. False means the person gave up and the tournament has been deleted, so the caller
// must not use it or delete it again. True says only that the gauge has run: the caller still has
// to look at GetResult, where a negative value is a failure.
bool CSetupCommands::RunGauge(CGara& gara, CDrawGaugeRules& rules, const std::string& title) {
  rules.SetFormat(gara.GetTournament());
  const int go = rules.PromptConstraints(
      [this](const std::string& t, const std::vector<std::pair<std::string, bool>>& items) {
        return host_->ChooseConstraints(t, items);
      });
  if (go < 1) {
    // Nothing is drawn: the competition goes back to having no format object, so that it can
    // be drawn again.
    gara.DeleteTournament();
    return false;
  }
  rules.SetTitle(title);
  rules.SetCaption(kGaugeCaption);
  host_->RunDrawGauge(rules);
  // Comes after the gauge, since only the finished run can tell which players were moved.
  rules.WarnMovedPlayers();
  return true;
}

// The questions all come before CreateTournament, so a refusal returns with no tournament built
// and nothing to delete. After it, each way out on failure must leave the competition without a
// tournament. An empty placementPath draws without a layout file.
void CSetupCommands::CreateDraw(const std::string& placementPath) {
  CGara* gara = doc_.GetSelectedGara();
  if (gara == nullptr || !doc_.CanCreateDraw(gara)) return;
  const GaraTypeRecord* type = FindGaraType(gara->GetTypeId());
  // A competition whose type is not in the table falls back on its own kind.
  const int kind = type != nullptr ? type->kind : gara->GetKind();

  // Prerequisites not concluded yet.
  std::vector<std::string> open;
  for (const CGaraLink& link : gara->GetPrerequisites()) {
    // Links without a competition are skipped; the rest are listed by full name, so the person can
    // judge whether the players they would qualify are still missing.
    if (link.gara != nullptr && !link.gara->IsConcluded()) open.push_back(link.gara->GetFullName());
  }
  if (!open.empty()) {
    std::string text = kUnfinishedPrerequisitesHead;
    for (size_t i = 0; i < open.size(); ++i) {
      text += StringFormat("\t%d: ", static_cast<int>(i + 1)) + open[i] + "\n";
    }
    text += "\n";
    text += kUnfinishedPrerequisitesTail;
    if (!AskYesNo(text)) return;
  }
  if (!AskYesNo(kCreateDrawQuestion)) return;
  if (!doc_.GetAutoAnticipation() && !AskYesNo(kNoAnticipationQuestion)) return;

  if (gara->UsesFlexibleGroups()) {
    const int size = gara->GetGroupSize();
    const int entrants = gara->GetFlexibleEntrantCount();
    std::vector<CGroupComposition> list;
    // Refused before the choice is offered: with no way to split the entrants into groups there
    // would be nothing to choose from.
    if (!CountGroupCompositions(entrants, size, &list) || list.empty()) {
      ShowMessage(kFlexibleGroupsRefusedText, MessageKind::Error);
      return;
    }
    const std::optional<int> chosen =
        host_->ChooseFlexibleGroups(size, entrants, gara->GetFlexibleGroupCount(), list);
    if (!chosen) return;
    // CreateTournament receives only the placement path, so the chosen count has to be on the
    // competition before that call.
    gara->SetFlexibleGroupCount(*chosen);
  }
  if (gara->UsesTtxMatches() && !AskYesNo(kTtxQuestion)) return;

  BusyCursor busy;
  const int created = gara->CreateTournament(placementPath);
  // Below 1 is a refusal, with its reason in the competition's message. Exactly 1 is a plain
  // success, and more than 1 is a success that comes with a note.
  if (created < 1) {
    ShowMessage(StringFormat(kDrawRefusedFormat, gara->GetMessage()));
    return;
  }
  // Copied into its own string, because it is shown only at the end and the draw in between could
  // change the competition's message.
  const std::string note = created > 1 ? std::string(gara->GetMessage()) : std::string();

  CDrawGaugeRules rules;
  // RunGauge has already deleted the tournament when it returns false, so there is nothing left to
  // undo here.
  if (!RunGauge(*gara, rules, kGaugeDrawTitle)) return;
  CTournament* format = gara->GetTournament();
  if (rules.GetResult() < 0) {
    // The error text belongs to the tournament, so it is read and shown before the deletion below;
    // format must not be used after that.
    ShowMessage(StringFormat(kDrawFailedFormat, format->GetErrorText()));
    gara->DeleteTournament();
    return;
  }
  const bool anticipation = doc_.GetAutoAnticipation();
  LogMessage(kLogDetail, "autoanticipazioni status: %d, car-num: %d", anticipation ? 1 : 0, kind);

  if (format->HasGroupPhase()) {
    // Only singles have their matches reordered. It is done before Refresh, so that the views list
    // the groups in their final order.
    if (anticipation && kind == kKindSingles) {
      const int n = format->AnticipateSameClubMatches();
      LogMessage(kLogInfo, "autoanticipazioni result: %d", n);
      if (n > 0) Inform(FormatReorderNotice(static_cast<unsigned>(n)));
    }
    int groupCount = 0;
    int smaller = 0;
    const int largest = format->GetLargestGroupSize(&groupCount, &smaller);
    // The notice is for groups that are all of one size other than the nominal one. With a nominal
    // size of 4, six players in two groups of 3 give largest 3 and smaller 0, so it is shown;
    // seven players in groups of 4 and 3 give largest 4, so it is not.
    if (largest > 0 && smaller == 0 && largest != gara->GetGroupSize()) {
      Inform(StringFormat(kGroupSizeNoticeFormat, gara->GetGroupSize(),
                          gara->CountEntries() - gara->GetPreQualifiedCount(), groupCount,
                          largest));
    }
    // The tab is enabled before it is activated. When the format has later phases as well, their
    // tabs are only enabled and the groups stay in front, since they are played first.
    doc_.PostToMainFrame(kTabEnable, kViewGroups);
    doc_.PostToMainFrame(kTabActivate, kViewGroups);
    int hint = kHintGroups;
    if (format->HasKnockoutPhase()) {
      doc_.PostToMainFrame(kTabEnable, kViewKnockout);
      hint = kHintGroupsKnockout;
    }
    if (format->HasTopXPhase()) {
      doc_.PostToMainFrame(kTabEnable, kViewTopX);
      hint |= kHintTopXBit;
    }
    Refresh(hint);
  } else if (format->HasKnockoutPhase()) {
    doc_.PostToMainFrame(kTabEnable, kViewKnockout);
    doc_.PostToMainFrame(kTabActivate, kViewKnockout);
    Refresh(kHintKnockout);
  } else if (format->GetFormatCode() == kFormulaTopX) {
    doc_.PostToMainFrame(kTabEnable, kViewTopX);
    doc_.PostToMainFrame(kTabActivate, kViewTopX);
    Refresh(kHintTopX);
  }

  // Here 2 is a success too: the draw was made, but by the standard algorithm, as there is no
  // federation table for this number of players.
  if (format->GetFormatCode() == kFormulaSingleGroup && rules.GetResult() == 2)
    ShowMessage(kNoFederationTableText);
  if (gara->GetFormulaCode() == kFormulaCombined && format->GetPreQualifiedCount() > 0) {
    Inform(StringFormat(kDirectEntrantsFormat, format->GetPreQualifiedCount()));
  }
  if (!note.empty()) Inform("Note: " + note);
  // Reached only by a successful draw; each refusal or failure above returns without marking the
  // document.
  doc_.SetModifiedFlag();
}

// ---------------------------------------------------------------------------------------------
// Fake data

std::vector<CMember*> CSetupCommands::Candidates(int sex) const {
  std::vector<CMember*> list;
  const CDataBase* database = doc_.GetDatabase();
  if (database == nullptr) return list;
  const int region = ActiveRegionIndex();
  for (int i = 0; i < database->MemberCount(); ++i) {
    CMember* m = database->MemberAt(i);
    if (m == nullptr) continue;
    if (region != 0 && m->GetClubRegion() != region) continue;
    if (sex != 0 && m->GetSexCode() != sex) continue;
    list.push_back(m);
  }
  return list;
}

// Enters players in random order and returns how many went in. A limit of 0 means everyone the
// entry check lets through; fewer than the limit go in when the list runs out first.
int CSetupCommands::AddFakeSingles(CGara& gara, int sex, int limit) {
  BusyCursor busy;
  std::vector<CMember*> list = Candidates(sex);
  CPRNG* random = CPRNG::GetInstance();
  const size_t n = list.size();
  // Ten shuffles, each swapping place k with a random place from 0 to k, so the index stays inside
  // the list. Fewer than two players need no shuffling.
  for (int pass = 0; pass < 10 && n > 1; ++pass) {
    for (size_t k = 1; k < n; ++k) {
      const size_t j = random->Modulo(static_cast<unsigned>(k + 1));
      if (j != k) std::swap(list[k], list[j]);
    }
  }
  int count = 0;
  for (CMember* m : list) {
    CEntryWarningList warnings;
    // Only results above 1 keep a player out; with lower ones the player is entered and the
    // warnings are dropped unseen. Those passed over do not count towards the limit.
    if (gara.CheckEntry(m, warnings) > 1) continue;
    gara.AddEntry(m, -1.0);
    ++count;
    if (limit > 0 && count >= limit) break;
  }
  return count;
}

namespace {

// A new pair or team of the players (one reference held by the caller), named, with the first
// player's club and its region and province.
CLeader* MakeFakeLeader(const std::vector<CMember*>& players, const std::string& name,
                        int ratingPlayers, const CSocieta* clubs, bool componentBibs) {
  // The new object starts with one reference, which the caller must take over with
  // CMemberRef::Adopt; a leader the competition refuses is then released by itself. The list of
  // players must not be empty, since the first one gives the club.
  auto* leader = new CLeader();
  leader->SetName(name);
  const int club = players.front()->GetClubId();
  leader->SetClubId(club);
  if (clubs != nullptr) {
    leader->SetClubRegion(clubs->GetRegion(club));
    leader->SetClubProvince(clubs->GetProvinceCode(club));
  }
  // With automatic numbering off the leader gets -1 and the counter of numbers is not touched.
  leader->SetBibNumber(AutoBibNumbers() ? CGara::TakeNextBibNumber() : -1);
  leader->SetUniqueId(NewTeamId());
  for (CMember* p : players) {
    if (componentBibs) p->SetBibNumber(CGara::TakeNextBibNumber());
    leader->AddComponent(p, ratingPlayers);
  }
  return leader;
}

std::string PlayerName(const CMember* m) { return m->GetDisplayName(false); }

}  // namespace

// Returns the number of pairs made, or -1 as soon as one pair cannot be completed; the pairs
// entered before that stay in the competition. sex1 applies to the first player of a pair and sex2
// to the second.
int CSetupCommands::AddFakePairs(CGara& gara, int sex1, int sex2, int count) {
  // Both sexes are taken because the two players of a pair may differ; the loop below checks each
  // one.
  const std::vector<CMember*> list = Candidates(0);
  const int n = static_cast<int>(list.size());
  // With nobody to choose from, Modulo would be given 0; any count asked for is then a failure.
  if (n == 0) return count > 0 ? -1 : 0;
  const int rating = gara.GetRatingPlayerCount();
  CPRNG* random = CPRNG::GetInstance();
  std::set<const CMember*> used;
  int made = 0;
  while (made < count) {
    bool entered = false;
    // At most 9999 tries for each pair, so the search ends even when no suitable players are left.
    // Drawing the same player twice, a wrong sex or a used player costs one try.
    for (int attempt = 1; attempt < 10000 && !entered; ++attempt) {
      CMember* a = list[random->Modulo(static_cast<unsigned>(n))];
      CMember* b = list[random->Modulo(static_cast<unsigned>(n))];
      if (a == b || a->GetSexCode() != sex1 || b->GetSexCode() != sex2 || used.count(a) != 0 ||
          used.count(b) != 0) {
        continue;
      }
      const CMemberRef pair = CMemberRef::Adopt(MakeFakeLeader(
          {a, b}, PlayerName(a) + " : " + PlayerName(b), rating, doc_.GetClubs(), true));
      // Players are marked as used only after the pair has gone in. A refused pair is released
      // when pair goes out of scope, and its players can be drawn again.
      entered = gara.AddEntry(pair.Get(), -1.0) == 1;
      if (entered) {
        used.insert(a);
        used.insert(b);
      }
    }
    if (!entered) return -1;
    ++made;
  }
  return made;
}

// Returns the number of teams made, 0 for a size outside 2 to 12, or -1 when the draws run out;
// teams already entered stay. Unlike in AddFakePairs, players count as used from the moment they
// are picked, so those of a refused team are not drawn again.
int CSetupCommands::AddFakeTeams(CGara& gara, int sex, int size, int count) {
  if (size < 2 || size > 12) return 0;
  // A team of a men's or women's competition holds players of its sex only (the entry check
  // would find "Vi e' almeno un giocatore di sesso sbagliato" in any other).
  const std::vector<CMember*> list = Candidates(sex == kSexMale || sex == kSexFemale ? sex : 0);
  const int n = static_cast<int>(list.size());
  const int rating = gara.GetRatingPlayerCount();
  CPRNG* random = CPRNG::GetInstance();
  std::set<const CMember*> used;
  std::set<std::string> names;
  int draws = 0;
  int made = 0;
  while (made < count) {
    std::vector<CMember*> players;
    while (static_cast<int>(players.size()) < size) {
      // draws runs over the whole call and not for each team, so the loops end even if the free
      // players run out or every team is refused. The test of n comes first and keeps Modulo from
      // being given 0.
      if (n == 0 || ++draws >= 100000) return -1;
      CMember* m = list[random->Modulo(static_cast<unsigned>(n))];
      if (used.count(m) != 0) continue;
      used.insert(m);
      players.push_back(m);
    }
    std::string name;
    // Looks for a name no entered team has: "X & co." first, then "X_2 & co.", "X_3 & co." and so
    // on, X being the first player's name.
    for (int j = 1;; ++j) {
      name = PlayerName(players.front());
      if (j > 1) name += StringFormat("_%d", j);
      name += " & co.";
      if (names.count(name) == 0) break;
    }
    CLeader* team = MakeFakeLeader(players, name, rating, doc_.GetClubs(), false);
    // Takes over the reference made in MakeFakeLeader; team stays valid to the end of this round,
    // and a refused team is released there.
    const CMemberRef held = CMemberRef::Adopt(team);
    // MakeFakeLeader was told not to number the players, so they get their numbers here, after the
    // team's own and under the same setting.
    for (int i = 0; i < team->GetComponentCount(); ++i) {
      team->GetComponent(i)->SetBibNumber(AutoBibNumbers() ? CGara::TakeNextBibNumber() : -1);
    }
    const bool entered = gara.AddEntry(team, -1.0) == 1;
    if (entered) {
      names.insert(name);
      ++made;
    }
  }
  return made;
}

void CSetupCommands::OnFakeMeeting() {
  CManifestazione& meeting = doc_.Meeting();
  // Works only when no competition is current, so that the test data does not overwrite the name,
  // place and date of a meeting in use.
  if (meeting.Gare().GetCurrent() != nullptr) return;
  if (!AskYesNo(kFakeMeetingQuestion)) return;
  meeting.SetOrganiser("Comitato organizzatore di prova");
  meeting.SetName("Simulazione Torneo Tennis Tavolo");
  meeting.SetPlace("PR");
  meeting.SetCode("SIMTEST");
  meeting.SetNotes("Simulazione incontri per effettuare il testing\r\ndel programma.\r\n");
  const std::string today = TodayText();
  meeting.SetDate(today);
  for (const FakeRow& row : kFakeMeeting) {
    const int typeId = FindGaraTypeIdByName(row.typeName);
    const GaraTypeRecord* type = FindGaraType(typeId);
    auto gara = std::make_unique<CGara>(typeId);
    gara->SetName(row.typeName);
    gara->SetSigla(row.sigla);
    gara->SetFormula(row.formula, 0, 0);
    gara->SetDate(today);
    gara->SetDefaultFee(15.0);
    // Stays 0 when the type name is unknown or the kind is neither singles nor doubles; the row is
    // then reported and its competition dropped with the unique_ptr.
    int made = 0;
    if (type != nullptr && type->kind == kKindSingles) {
      made = AddFakeSingles(*gara, type->sex, row.entries);
    } else if (type != nullptr && type->kind == kKindDoubles) {
      const bool mixed = type->sex == kSexMixed;
      // A mixed pair takes a player of sex code 1 first and one of code 2 second; in any other
      // pair both have the sex of the type.
      made = AddFakePairs(*gara, mixed ? 1 : type->sex, mixed ? 2 : type->sex, row.entries);
    }
    if (made != 0) {
      // Half of the entries made, rounded down: 7 players give 3 seeds. It has to be set before
      // the move below, which empties gara.
      if (row.formula == kFormulaKnockOut) gara->SetSeedCount(made / 2);
      meeting.Gare().Add(std::move(gara));
    } else {
      ShowMessage(StringFormat(kFakeCompetitionErrorFormat, row.typeName));
    }
  }
  Refresh(kHintCompetitionsChanged);
  doc_.SetModifiedFlag();
}

void CSetupCommands::OnFakeCompetitions() {
  const std::optional<long long> answer =
      PromptCount("Inserimento gare fittizie", "Inserire numero di gare da aggiungere alla lista");
  if (!answer) return;
  CGare& gare = doc_.Meeting().Gare();
  long long v = *answer;
  // Checked before anything is made, so a request that is too large is refused whole rather than
  // cut short.
  if (gare.Count() + v > kMaxMeetingCompetitions) {
    ShowMessage(StringFormat(kTooManyCompetitionsFormat, kMaxMeetingCompetitions));
    return;
  }
  std::vector<int> ids;
  if (CGaraTypeTable* table = CGaraTypeTable::Instance()) table->GetSortedList(ids);
  // Shuffles the types from the end, swapping the last open place with one at or before it, so
  // that the loop below can take them in order and still get a random choice without repeats.
  for (size_t k = ids.size(); k > 1; --k) {
    std::swap(ids[k - 1], ids[static_cast<size_t>(std::rand()) % k]);
  }
  // The meeting refuses a second competition of a code: the types of the codes it holds are
  // passed over, so that the count asked for is the count made while types remain.
  std::set<std::string> taken;
  for (const CGara* gara : gare.GetAll()) taken.insert(gara->GetSigla());
  const std::string today = TodayText();
  const int count = gare.Count();
  int made = 0;
  for (size_t k = 0; k < ids.size() && made < v; ++k) {
    const GaraTypeRecord* type = FindGaraType(ids[k]);
    if (type == nullptr || taken.count(type->sigla) != 0) continue;
    auto gara = std::make_unique<CGara>(type->id);
    // The number goes on from the competitions already there: with 5 in the meeting the first new
    // one is "(IN006)". As made grows only on success, a refused type leaves no gap.
    gara->SetName(StringFormat("(IN%03d) %s", count + 1 + made, type->name));
    gara->SetSigla(type->sigla);
    // Teams get the knock-out formula; other kinds draw one of the codes 0 to 2.
    const int formula = type->kind == kKindTeams
                            ? kFormulaKnockOut
                            : static_cast<int>(CPRNG::GetInstance()->Modulo(3));
    gara->SetFormula(formula, 0, 0);
    gara->SetDate(today);
    gara->SetDefaultFee(15.0);
    if (gare.Add(std::move(gara))) {
      taken.insert(type->sigla);
      ++made;
    }
  }
  Refresh(kHintCompetitionsChanged);
  doc_.SetModifiedFlag();
}

void CSetupCommands::OnFakeEntries() {
  CGara* gara = doc_.GetSelectedGara();
  // Entries are added only while the competition is in phase 0.
  if (gara == nullptr || gara->GetCurrentPhase() != 0) return;
  const GaraTypeRecord* type = FindGaraType(gara->GetTypeId());
  if (type == nullptr) {
    ShowMessage(kUnknownTypeText);
    return;
  }
  std::optional<long long> v;
  if (type->kind == kKindSingles) {
    v = PromptCount("Iscrizione fittizia giocatori", "Inserire numero di giocatori da iscrivere");
  } else if (type->kind == kKindDoubles || type->kind == kKindTeams) {
    v = PromptCount("Iscrizioni fittizie", "Inserire numero di team da iscrivere");
  } else {
    ShowMessage(kUnsupportedSimulationText);
    return;
  }
  if (!v) return;
  // A 0 must not get through, as AddFakeSingles would take it for "no limit"; it is also what
  // PromptCount gives for text that is not a number. The upper bound keeps the cast to int in
  // range.
  if (*v <= 0 || *v > 10000) {
    ShowMessage(kInvalidCountText);
    return;
  }
  const int count = static_cast<int>(*v);
  if (type->kind == kKindSingles) {
    AddFakeSingles(*gara, type->sex, count);
  } else if (type->kind == kKindDoubles) {
    const bool mixed = type->sex == kSexMixed;
    AddFakePairs(*gara, mixed ? 1 : type->sex, mixed ? 2 : type->sex, count);
  } else {
    AddFakeTeams(*gara, type->sex, 4, count);
  }
  Refresh(kHintCompetitionsChanged);
  doc_.SetModifiedFlag();
}

// ---------------------------------------------------------------------------------------------
// Developer commands

void CSetupCommands::OnTestRollingDraw() {
  if (!doc_.CanCreateDraw()) return;
  const std::optional<long long> cycles =
      PromptCount(kRollingTitle, "Inserire il numero di cicli da effettuare", "100");
  if (!cycles) return;
  if (*cycles < 1 || *cycles > 1000000) {
    ShowMessage(kInvalidCyclesText);
    return;
  }
  CGare& gare = doc_.Meeting().Gare();
  const int total = static_cast<int>(*cycles);
  int next = 0;
  bool completed = true;
  for (int c = 1; c <= total; ++c) {
    CGara* gara = nullptr;
    {
      // The block limits the busy cursor to the search, so it is gone before a message or the
      // gauge appears.
      BusyCursor busy;
      const int count = gare.Count();
      for (int k = 0; k < count && gara == nullptr; ++k) {
        // The search starts after the competition used last and wraps round. With 3 competitions
        // and next 2 it tries 2, 0, 1; if 0 is taken, next becomes 1. An empty meeting never
        // enters the loop, so there is no division by 0.
        CGara* candidate = gare.GetAt((next + k) % count);
        if (candidate != nullptr && doc_.CanCreateDraw(candidate)) {
          gara = candidate;
          next = (next + k + 1) % count;
        }
      }
    }
    if (gara == nullptr) {
      ShowMessage(kCannotContinueText);
      return;
    }
    if (gara->CreateTournament() != 1) {
      ShowMessage(StringFormat(kDrawRefusedFormat, gara->GetMessage()));
      completed = false;
      break;
    }
    CDrawGaugeRules rules;
    if (!RunGauge(*gara, rules, StringFormat("Test rolling tournament (%d/%d)", c, total))) {
      return;
    }
    if (rules.GetResult() < 0) {
      ShowMessage(StringFormat(kDrawFailedFormat, gara->GetTournament()->GetErrorText()));
      gara->DeleteTournament();
      completed = false;
      break;
    }
    // Without this the competition could not be drawn in a later cycle; with a single competition
    // each cycle uses the same one.
    gara->DeleteTournament();
  }
  if (completed) Inform(kRollingDoneText);
  doc_.SetModifiedFlag();
}

void CSetupCommands::OnFullSimulation() {
  CGara* gara = doc_.GetSelectedGara();
  // There is nothing to simulate before the draw has been made.
  if (gara == nullptr || gara->GetTournament() == nullptr) return;
  if (!AskYesNo(kFullSimulationQuestion)) return;
  {
    // The inner block ends the busy cursor before the views are refreshed.
    BusyCursor busy;
    SimulateGaraToEnd(*gara);
  }
  Refresh(kHintSimulated);
  // The results changed: the document has to be saved.
  doc_.SetModifiedFlag();
}

void CSetupCommands::OnRetiredCommand() { ShowMessage(kRetiredText); }

void CSetupCommands::OnOpenLogFolder() {
  ShellOpen(CQornDoc::GetDataFolderPath(CQornDoc::GetFolderName(2)));
}

void CSetupCommands::OnDumpEntries() {
  CGara* gara = doc_.GetSelectedGara();
  if (gara == nullptr) return;
  if (gara->GetKind() != kKindSingles) {
    ShowMessage(kSinglesOnlyText);
    return;
  }
  const std::optional<std::string> path =
      AskSaveFile({.filter = "Riepilogo Iscritti (*.txt)|*.txt||",
                   .defaultExtension = "txt",
                   .contents = ContentsFor("Riepilogo Iscritti", gara)});
  if (!path) return;
  const CSocieta* clubs = doc_.GetClubs();
  std::string text;
  for (CMember* m : gara->Entries().GetMembers()) {
    // Entries whose club is not in the registry are left out, as region and province are looked up
    // by club. Without a registry the file is written empty.
    if (m == nullptr || clubs == nullptr || clubs->FindClub(m->GetClubId()) == nullptr) continue;
    // One line for each player: own number, club number, region and province, padded so that the
    // columns line up. Player 1234 of club 56, region 8, province 34 gives "     1234,     56,  8,
    // 34".
    text += StringFormat("%9d, %6d, %2d, %d\r\n", m->GetUniqueId(), m->GetClubId(),
                         clubs->GetRegion(m->GetClubId()), clubs->GetProvinceCode(m->GetClubId()));
  }
  if (!WriteFileAtomic(*path, text)) ShowMessage(kSaveErrorText);
}

// "Prova match in gironi": the self-test of the groups' match orders.
void CSetupCommands::OnTestGroupMatches() {
  std::string message;
  // Only 1 means the orders are right; anything else is shown as a code with the text the test
  // left in message.
  const int result = TestRoundOrders(&message);
  if (result == 1) {
    Inform("Creazioe match nel girone ok.");
  } else {
    ShowMessage(
        StringFormat("Errore creazione match in gironi (codice: %d)\n%s", result, message.c_str()),
        MessageKind::Error);
  }
}

// "Test dialog trova": the search dialog over five test headers; its choice shown as debug text.
void CSetupCommands::OnTestFindDialog() {
  CFindTerms terms;
  for (int i = 1; i <= 5; ++i) terms.AddField(StringFormat("Header %d", i));
  // The default host returns false here, so without a real dialog nothing is shown.
  if (host_->RunFindDialog(terms)) Inform(terms.Describe());
}

// "Test Ricerca veloce società": the quick find of a club, when there is a registry.
void CSetupCommands::OnTestClubQuickFind() {
  if (const CSocieta* clubs = doc_.GetClubs()) host_->RunClubQuickFind(*clubs);
}

// "Prova inserimento match": two new players, a new match, the result dialog.
std::string CSetupCommands::OnTestMatchEntry() {
  CMemberRef first = CMemberRef::Adopt(new CMember(1));
  first->SetName(std::string("Player 1"));
  CMemberRef second = CMemberRef::Adopt(new CMember(1));
  second->SetName(std::string("Player 2"));
  // Declared after the two players, so it is destroyed before them and its participants stay valid
  // for as long as it lives.
  CTMatch match;
  match.Reset(false);
  match.SetParticipant(0, first.Get());
  match.SetParticipant(1, second.Get());
  if (!host_->RunResultEntry(match)) return std::string();
  return match.GetResultText(0);
}

}  // namespace qorn
