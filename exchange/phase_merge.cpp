#include "exchange/phase_merge.h"

#include <algorithm>
#include <vector>

#include "document/qorn_doc.h"
#include "engines/elim_diretta.h"
#include "engines/grouped_matches.h"
#include "engines/ko_tree.h"
#include "engines/round.h"
#include "engines/singolo_girone.h"
#include "engines/tree_table.h"
#include "formats/topx_interface.h"
#include "formats/topx_tournament.h"
#include "foundation/log_sink.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/member.h"
#include "model/my_file.h"
#include "model/stored_data_error.h"
#include "model/tournament.h"

namespace qorn {

namespace {

constexpr int kTopABKind = 171;

constexpr const char* kIncompatibleStatusText =
    "errore: stato dell'incontro da importare incompatibile con l'incontro corrente";

bool IsDecided(int status) { return status >= kMatchCancelled && status <= kMatchCompleted; }

std::string MemberName(const CMember* member) {
  return member != nullptr ? member->GetDisplayName(true) : std::string();
}

CMember* Slot(const CTMatch& m, int side, bool partner) {
  return partner ? m.GetPartner(side) : m.GetParticipant(side);
}

void SetSlot(CTMatch& m, int side, bool partner, CMember* member) {
  if (partner) {
    m.SetPartner(side, member);
  } else {
    m.SetParticipant(side, member);
  }
}

// The two sides' identifiers ("id1:id2", -1 for a missing participant).
std::string SidesIdText(const CTMatch& m) {
  auto id = [](const CMember* p) { return p != nullptr ? p->GetUniqueId() : -1; };
  return std::to_string(id(m.GetParticipant(0))) + ":" + std::to_string(id(m.GetParticipant(1)));
}

// A team tie re-derived from its sub-matches: the tie's own result recomputed; -2 for a format
// that is unknown or a structure that does not fit it, else 1.
int ResyncTeamTie(CTMatch& m, int* count) {
  int shown = 0;
  if (!m.IsTeamTie() || m.UpdateTeamTie(&shown) == CTMatch::kTeamTieBadFormat) return -2;
  if (count != nullptr) *count = m.GetSubMatchCount();
  return 1;
}

// The tie's own settings: its live-score match kind (the modified team formats play the deciding
// game of the tie to 6) and whether live scoring is allowed on it.
void CopyTeamMatchSettings(CTMatch* d, const CTMatch* s) {
  d->SetGameKind(s->GetGameKind());
  d->SetLiveFlags((d->GetLiveFlags() & ~kLiveFlagNoLiveScore) |
                  (s->GetLiveFlags() & kLiveFlagNoLiveScore));
}

// A match as the log names it: its number, the two sides' full names and the result (" : " with
// the sets won and the set list, as the match's result text ends).
std::string MatchLogText(const CTMatch& m) {
  auto name = [](const CMember* p) {
    return p != nullptr ? p->GetFullDisplayName() : std::string("<X>");
  };
  const std::string result = m.GetResultText(0);
  const size_t sets = result.rfind(" : ");
  return m.GetNumberText() + " " + name(m.GetParticipant(0)) + " - " + name(m.GetParticipant(1)) +
         (sets != std::string::npos ? result.substr(sets) : std::string());
}

}  // namespace

int CPhaseMerge::AddError(const std::string& message, int code) {
  LogMessageAlways("%s (codice: %d)", message.c_str(), code);
  NameFailurePlace();
  CMergeError error;
  error.destinationGara = m_destinationGara;
  error.sourceGara = m_sourceGara;
  error.sourceMatch = m_sourceMatch;
  error.destinationMatch = m_destinationMatch;
  error.message = message;
  error.code = code;
  Record(std::move(error));
  return code;
}

// Whatever the log level, a failure says where it happened: the competition and the match being
// merged, each once (a failure is recorded again by every step that it ends).
void CPhaseMerge::NameFailurePlace() {
  if (m_destinationGara != nullptr) {
    const std::string gara = StringFormat("gara: %s [%s]", m_destinationGara->GetName().c_str(),
                                          m_destinationGara->GetSigla().c_str());
    if (gara != m_namedGara) {
      LogMessageAlways("%s", gara.c_str());
      m_namedGara = gara;
      m_namedMatch.clear();
    }
  }
  if (m_destinationMatch != nullptr && m_sourceMatch != nullptr) {
    const std::string here = MatchLogText(*m_destinationMatch);
    const std::string there = MatchLogText(*m_sourceMatch);
    if (here + there != m_namedMatch) {
      LogMessageAlways("incontro nella manifestazione aperta: %s", here.c_str());
      LogMessageAlways("incontro nel file importato: %s", there.c_str());
      m_namedMatch = here + there;
    }
  }
}

CMember* CPhaseMerge::GetCounterpart(const CMember* member) {
  return member != nullptr ? member->GetCounterpart() : nullptr;
}

// ---- Matches ----

void CPhaseMerge::MergeLogistics(CTMatch& d, const CTMatch& s) {
  LogMessage(kLogTrace, "gestione orari incontro %d", d.GetNumber());
  if (d.GetTable() <= 0) d.SetTable(s.GetTable());
  if (d.GetReferee() <= 0) d.SetReferee(s.GetReferee());
  if (d.GetDay() < 0) {
    d.SetDay(s.GetDay());
    d.SetStartSecond(s.GetStartSecond());
  } else {
    LogMessage(kLogInfo, "omessi orari da file import perchè già presenti");
  }
}

int CPhaseMerge::MergeParticipant(CTMatch& d, const CTMatch& s, int side, bool partner, int dStatus,
                                  int sStatus) {
  CMember* p = Slot(s, side, partner);
  if (p == nullptr) return 1;
  CMember* dp = Slot(d, side, partner);
  if (p->IsPlaceholder()) {
    // A placeholder stands for a player the destination must already know there.
    if (dp == nullptr) return AddError("dummy/null players mismatch", 0);
    return 1;
  }
  CMember* c = GetCounterpart(p);
  if (dp == c && c != nullptr) return 1;
  if (dp == nullptr) {
    if (c == nullptr) return AddError("giocatore non mappato correttamente", -2);
    SetSlot(d, side, partner, c);
    return 1;
  }
  if (c != nullptr && dStatus == kMatchPlayable && IsDecided(sStatus)) {
    SetSlot(d, side, partner, c);
    return 1;
  }
  if (IsDecided(dStatus) && sStatus == kMatchPlayable) return 1;
  return AddError("giocatore non mappato correttamente: dp->[" + MemberName(dp) + "], mb->[" +
                      MemberName(c) + "]",
                  -2);
}

int CPhaseMerge::MergeMatch(CTMatch& d, const CTMatch& s) {
  LogMessage(kLogInfo, "aggiornamento incontro: %s", d.GetResultText(0).c_str());
  if (d.GetNumber() != s.GetNumber()) return AddError("invalid match number", -1);
  if (d.IsTeamTie() != s.IsTeamTie()) {
    LogMessage(kLogInfo, "multimatch mismatch");
    return AddError("multimatch mismatch", -1);
  }
  int dStatus = d.GetStatus();
  const int sStatus = s.GetStatus();
  if (dStatus == kMatchNotPlayable) {
    if (sStatus == kMatchNotPlayable) {
      LogMessage(kLogInfo, "aggiornamento dati non necessario (incontro non disputabile)");
      return kMatchMergeUnchanged;
    }
    return AddError(kIncompatibleStatusText, -10);
  }
  // Participants are checked before anything of the destination changes, so that a refused
  // match keeps its own players.
  CTMatch work(d);
  for (int side = 0; side < 2; ++side) {
    for (bool partner : {false, true}) {
      const int rc = MergeParticipant(work, s, side, partner, dStatus, sStatus);
      if (rc < 1) {
        return AddError(
            std::string(partner ? "Error on P_AUX" : "Error on P") + std::to_string(side), rc);
      }
    }
  }
  bool changed = false;
  for (int side = 0; side < 2; ++side) {
    for (bool partner : {false, true}) {
      if (Slot(work, side, partner) != Slot(d, side, partner)) changed = true;
    }
  }
  if (d.IsTeamTie()) {
    const int rc = MergeSubMatches(work, s);
    if (rc < 1) return rc;
    if (rc == kMatchMergeUpdated) changed = true;
    dStatus = work.GetStatus();
  }
  MergeLogistics(work, s);

  auto endWithoutCopy = [&]() {
    d = work;
    if (changed) {
      LogMessage(kLogInfo, "dati incontro aggiornati: %s", d.GetResultText(0).c_str());
      return kMatchMergeUpdated;
    }
    LogMessage(kLogInfo, "aggiornamento dati non necessario");
    return kMatchMergeUnchanged;
  };

  if (dStatus == kMatchPlayable) {
    if (sStatus == kMatchNotPlayable) {
      d = work;
      return kMatchMergeUnchanged;
    }
    if (sStatus == kMatchPlayable) {
      const bool before = work.IsActive();
      const std::string events = work.GetEventText();
      if (!static_cast<CLiveScore&>(work).MergeFrom(s))
        return AddError(kIncompatibleStatusText, -21);
      if (!work.IsLiveScoreConsistent(true)) return AddError(kIncompatibleStatusText, -22);
      if (work.IsActive() != before || work.GetEventText() != events) changed = true;
      return endWithoutCopy();
    }
    if (IsDecided(sStatus)) {
      CopyMatchResult(&work, &s);
      d = work;
      LogMessage(kLogInfo, "dati incontro aggiornati: %s", d.GetResultText(0).c_str());
      return kMatchMergeUpdated;
    }
    return AddError("stato dell'incontro da importare sconosciuto", -12);
  }
  if (IsDecided(dStatus)) {
    if (sStatus <= kMatchPlayable) {
      d = work;
      return kMatchMergeUnchanged;
    }
    // Absence masks mean something only for an absent side: a document read from its file has
    // the others cleared, one that has been played since may not, so both are compared cleared.
    CTMatch left(work);
    CTMatch right(s);
    left.NormaliseAbsenceMasks();
    right.NormaliseAbsenceMasks();
    const int code = CompareMatches(left, right);
    if (code == 5) return endWithoutCopy();
    return AddError(std::string(kIncompatibleStatusText) + ". Motivo: " + MatchDiffName(code), -13);
  }
  return AddError("stato dell'incontro attuale sconosciuto", -14);
}

int CPhaseMerge::UpdateMatch(CTMatch& d, const CTMatch& s) {
  LogMessage(kLogDetail, "PREMERGE: destiaz. dati incontro %d: %s (status=%s : \"%s\")",
             d.GetNumber(), d.GetResultText(0).c_str(), MatchStatusName(d.GetStatus()).c_str(),
             d.GetEventText().c_str());
  LogMessage(kLogDetail, "PREMERGE: sorgente dati incontro %d: %s (status=%s : \"%s\")",
             s.GetNumber(), s.GetResultText(0).c_str(), MatchStatusName(s.GetStatus()).c_str(),
             s.GetEventText().c_str());
  CTMatch* savedSource = m_sourceMatch;
  CTMatch* savedDestination = m_destinationMatch;
  m_sourceMatch = const_cast<CTMatch*>(&s);
  m_destinationMatch = &d;
  const int rc = MergeMatch(d, s);
  if (rc < 1) {
    LogMessage(kLogInfo, "destiaz. dati incontro %d: %s (status=%s : ls=\"%s\" : rt=\"%s\")",
               d.GetNumber(), d.GetResultText(0).c_str(), MatchStatusName(d.GetStatus()).c_str(),
               d.GetEventText().c_str(), SidesIdText(d).c_str());
    LogMessage(kLogInfo, "sorgente dati incontro %d: %s (status=%s : ls=\"%s\" : rt=\"%s\")",
               s.GetNumber(), s.GetResultText(0).c_str(), MatchStatusName(s.GetStatus()).c_str(),
               s.GetEventText().c_str(), SidesIdText(s).c_str());
  }
  m_sourceMatch = savedSource;
  m_destinationMatch = savedDestination;
  return rc;
}

int CPhaseMerge::MergeSubMatches(CTMatch& d, const CTMatch& s) {
  CTMatch w(s);
  int n = 0;
  if (ResyncTeamTie(w, &n) < 1) {
    LogMessage(kLogInfo, "MultiMatchReSync fallito su tmpsrc");
    return AddError("MultiMatchReSync fallito su tmpsrc", -22);
  }
  std::string progress = std::to_string(n);
  bool changed = false;
  for (int i = 0; i < n; ++i) {
    const CTMatch* ws = w.GetSubMatch(i);
    CTMatch* ds = d.GetSubMatch(i);
    if (ws == nullptr || ds == nullptr || ws->IsTeamTie()) {
      LogMessage(kLogInfo, "sottoincontro [%d/%d] malformato", i, n);
      return AddError("sottoincontro malformato", -21);
    }
    // A tie not decided here keeps the sub-matches it has not reached yet "non disputabile";
    // the source may have played them already, so they count as playable for the merge.
    if (ds->GetStatus() == kMatchNotPlayable && ws->GetStatus() != kMatchNotPlayable &&
        !IsDecided(d.GetStatus())) {
      ds->SetStatus(kMatchPlayable);
    }
    const int rc = UpdateMatch(*ds, *ws);
    if (rc < 1) return AddError("submatch update failed: " + progress, -6);
    if (rc == kMatchMergeUpdated) changed = true;
    CTMatch copy(d);
    int m = 0;
    const int sync = ResyncTeamTie(copy, &m);
    if (sync < 1) return AddError("MultiMatchReSync failed", sync);
    const int smaller = std::min(n, m);
    n = smaller < 3 ? 3 : smaller;
    // Never beyond the sub-matches either tie holds.
    n = std::min({n, w.GetSubMatchCount(), d.GetSubMatchCount()});
    progress += " >> " + std::to_string(m) + ";" + std::to_string(n);
  }
  CopyTeamMatchSettings(&d, &s);
  const int sync = ResyncTeamTie(d, nullptr);
  if (sync < 1) {
    LogMessage(kLogInfo, "MultiMatchReSync #end failed");
    return AddError("MultiMatchReSync #end failed", sync);
  }
  d.SetResultValidated(s.IsResultValidated());
  return changed ? kMatchMergeUpdated : kMatchMergeUnchanged;
}

// ---- Groups ----

int CPhaseMerge::AlignMatchOrder(CGroupedMatches& d, CGroupedMatches& s) {
  const int count = d.GetMatchCount();
  if (count != s.GetMatchCount()) return AddError("matches number mistmatch", -1);
  d.SetTieBreakSeed(s.GetTieBreakSeed());
  int startedD = 0;
  int startedS = 0;
  for (int i = 0; i < count; ++i) {
    if (d.GetMatch(i) == nullptr) return AddError("null dst match", -1);
    if (s.GetMatch(i) == nullptr) return AddError("null src match", -1);
    if (d.GetMatch(i)->GetStatus() > 1) ++startedD;
    if (s.GetMatch(i)->GetStatus() > 1) ++startedS;
  }
  // The list of `into`'s matches in the order of `from`'s, by index in group.
  auto orderOf = [count](CGroupedMatches& into, CGroupedMatches& from,
                         std::vector<CTMatch*>& order) {
    order.clear();
    for (int i = 0; i < count; ++i) {
      const int32_t position = from.GetMatch(i)->GetGroupPosition();
      for (int j = 0; j < count; ++j) {
        if (into.GetMatch(j)->GetGroupPosition() == position) {
          order.push_back(into.GetMatch(j));
          break;
        }
      }
    }
    return static_cast<int>(order.size()) == count;
  };
  std::vector<CTMatch*> order;
  bool same = true;
  for (int i = 0; i < count && same; ++i) {
    same = d.GetMatch(i)->GetGroupPosition() == s.GetMatch(i)->GetGroupPosition();
  }
  if (same) return 1;  // nothing to reorder (stages of pairs have no order of their own)
  if (startedD == 0 && startedS > 0) {
    const int rc = orderOf(d, s, order) ? d.ApplyMatchOrder(order) : -1;
    if (rc < 0) return AddError("destination reoderd failed", rc);
  } else {
    const int rc = orderOf(s, d, order) ? s.ApplyMatchOrder(order) : -1;
    if (rc < 0) return AddError("source reoderd failed", rc);
  }
  return 1;
}

int CPhaseMerge::UpdateMatchList(CGroupedMatches& d, CGroupedMatches& s) {
  LogMessage(kLogInfo, "aggiornamento incontri (%d elementi)", s.GetMatchCount());
  if (d.GetMatchCount() != s.GetMatchCount()) return AddError("matches number mismatch", 0);
  for (int i = 0; i < d.GetMatchCount(); ++i) {
    if (UpdateMatch(*d.GetMatch(i), *s.GetMatch(i)) < 1) {
      return AddError("Error updating match score", 0);
    }
  }
  return 1;
}

int CPhaseMerge::UpdateMatchGroup(CGroupedMatches& d, CGroupedMatches& s) {
  d.NotifyFlags() = s.NotifyFlags();
  d.CopyGroupReferee(s);
  return UpdateMatchList(d, s);
}

int CPhaseMerge::MergeExclusions(CRound& d, const CRound& s) {
  LogMessage(kLogInfo, "aggiornamento squalificati round #%d", s.GetGroupNumber());
  for (int p = 0; p < s.GetPlayerCount(); ++p) {
    CMember* player = s.GetPlayer(p);
    if (player == nullptr) continue;
    int32_t flags = 0;
    if (!s.GetExclusionFlags(player, &flags)) continue;
    CMember* c = GetCounterpart(player);
    if (c == nullptr) return AddError("errore in exset", 0);
    d.SetExclusionFlags(c, flags);
  }
  d.ComputeStandings();
  return 1;
}

int CPhaseMerge::UpdateGroup(CRound& d, CRound& s) {
  LogMessage(kLogInfo, "aggiornamento round #%d", s.GetGroupNumber());
  if (d.GetSize() != s.GetSize()) return AddError("round players mismatch", 0);
  if (MergeExclusions(d, s) < 1) return 0;
  if (UpdateMatchList(d, s) < 1) return 0;
  d.TallyResults();
  d.ComputeStandings();
  return 1;
}

// ---- Phases ----

int CPhaseMerge::ClonePhase(CGara& d, CGara& s) {
  CTournament* src = s.GetTournament();
  CTournament* dst = d.GetTournament();
  if (src == nullptr || dst == nullptr) return AddError("impossibile clonare girone", 0);
  // The source's entrants and their components are numbered for the copy from a base far above
  // any pool index, so that a member the phase holds but the entries do not (its number left
  // over from the file) is noticed instead of being taken for another; their own numbers come
  // back afterwards.
  constexpr int32_t kBase = 1 << 24;
  std::vector<CMember*> members = s.Entries().GetMembers();
  for (size_t i = 0, n = members.size(); i < n; ++i) {
    for (int c = 0; c < members[i]->ComponentCount(); ++c) {
      if (members[i]->ComponentAt(c) != nullptr) members.push_back(members[i]->ComponentAt(c));
    }
  }
  std::vector<int32_t> saved(members.size());
  for (size_t i = 0; i < members.size(); ++i) saved[i] = members[i]->GetSerialIndex();
  for (size_t i = 0; i < members.size(); ++i) {
    members[i]->SetSerialIndex(kBase + static_cast<int32_t>(i));
  }
  CMyMemFile stream;
  int written = 0;
  try {
    written = src->Write(stream);
  } catch (const std::exception&) {
    written = 0;
  }
  for (size_t i = members.size(); i-- > 0;) members[i]->SetSerialIndex(saved[i]);
  if (written != 1) return AddError("impossibile clonare girone", 0);
  bool unmapped = false;
  const MemberByIndex pool = [&members, &unmapped](int32_t index) -> CMember* {
    if (index == -1) return nullptr;
    const int64_t i = static_cast<int64_t>(index) - kBase;
    CMember* c = i >= 0 && i < static_cast<int64_t>(members.size())
                     ? GetCounterpart(members[static_cast<size_t>(i)])
                     : nullptr;
    if (c == nullptr) unmapped = true;
    return c;
  };
  stream.Rewind();
  int rc = 0;
  try {
    rc = dst->Read(stream, pool, kDocumentFormatVersion);
  } catch (const std::exception&) {
    rc = 0;
  }
  if (unmapped) return AddError("giocatore non mappato correttamente", 0);
  if (rc != 1) return AddError("impossibile clonare girone", 0);
  return 1;
}

int CPhaseMerge::MergeSingleGroup(CGara& d, CGara& s) {
  LogMessage(kLogInfo, "inizio girone unico");
  auto* dt = dynamic_cast<CSingoloGirone*>(d.GetTournament());
  auto* st = dynamic_cast<CSingoloGirone*>(s.GetTournament());
  if (dt == nullptr || st == nullptr || st->GetRound() == nullptr) {
    return AddError("inconsistenza dati girone unico", 0);
  }
  if (dt->GetRound() == nullptr) {
    if (ClonePhase(d, s) < 1) return AddError("impossibile clonare girone", 0);
    return 1;
  }
  dt->SetDrawValue(st->GetDrawValue());
  if (AlignMatchOrder(*dt->GetRound(), *st->GetRound()) < 0) {
    return AddError("error updating round matches order", 0);
  }
  if (UpdateGroup(*dt->GetRound(), *st->GetRound()) < 1) return AddError("round update failed", 0);
  dt->GetGroupsStatus();
  return 1;
}

int CPhaseMerge::MergeGroupsAndKnockout(CGara& d, CGara& s) {
  LogMessage(kLogInfo, "fusione sezione giorni+eliminatoria");
  CTournament* dt = d.GetTournament();
  CTournament* st = s.GetTournament();
  if (dt == nullptr || st == nullptr) return AddError("inconsistenza dati girone+eliminatoria", 0);
  if (dt->GetGroupCount() == 0) {
    LogMessage(kLogInfo, "creazione gironi nella gara di destinazione (%d elementi)",
               st->GetGroupCount());
    return ClonePhase(d, s) < 1 ? AddError("error building first half", 0) : 1;
  }
  if (dt->GetGroupCount() != st->GetGroupCount()) {
    return AddError("errore consistenza dati nei gironi", 0);
  }
  for (int g = 0; g < st->GetGroupCount(); ++g) {
    auto* dg = dynamic_cast<CRound*>(dt->GetGroup(g));
    auto* sg = dynamic_cast<CRound*>(st->GetGroup(g));
    if (dg == nullptr || sg == nullptr) return AddError("errore consistenza dati nei gironi", 0);
    if (AlignMatchOrder(*dg, *sg) < 0) return AddError("error updating round matches order", 0);
    if (UpdateGroup(*dg, *sg) < 1) return AddError("error updating round", 0);
  }
  dt->GetGroupsStatus();
  if (st->GetCurrentPhase() < 2) return 1;
  if (dt->GetCurrentPhase() < 2) {
    // The source's knock-out was filled from groups that are complete there, so the merged
    // groups here are the same: the draw sheets are taken as the source made them (a new draw
    // here would place the qualifiers otherwise).
    if (ClonePhase(d, s) < 1) return AddError("failed to merge eliminatoria", 0);
    return 2;
  }
  if (MergeSheets(*dt, *st) < 1) return AddError("failed to merge eliminatoria", 0);
  return 2;
}

int CPhaseMerge::MergeSheets(CTournament& d, CTournament& s) {
  LogMessage(kLogInfo, "inizio fusione tabellone");
  if (d.GetSheetCount() != s.GetSheetCount()) return AddError("trees no mismatch", 0);
  for (int i = 0; i < s.GetSheetCount(); ++i) {
    CTreeTable* ds = d.GetSheet(i);
    CTreeTable* ss = s.GetSheet(i);
    if (ds == nullptr || ss == nullptr) return AddError("invalid tree table: %d", i);
    if (ds->GetRoundCount() != ss->GetRoundCount()) return AddError("tree depth mismatch", 0);
    if (ds->HasRounds() != ss->HasRounds()) return AddError("tree depth mismatch", 0);
    if (!ds->HasRounds()) continue;
    // From the first round towards the final, then the third-place match: every node's match
    // merged, the winner (and loser) carried on by the format.
    if (ds->GetFirstLevel() != ss->GetFirstLevel()) return AddError("tree level mismatch", 0);
    for (int round = ds->GetRoundCount() - 1; round >= ds->GetFirstLevel(); --round) {
      if (ds->GetRoundSize(round) != ss->GetRoundSize(round)) {
        return AddError("tree column size mismatch", 0);
      }
      for (int k = 0; k < ds->GetRoundSize(round); ++k) {
        if (MergeNodeMatch(d, ds->GetMatch(round, k), ss->GetMatch(round, k)) < 1) {
          return AddError("tree column update failed", 0);
        }
      }
    }
    const bool dThird = ds->GetThirdPlaceNode() != nullptr;
    if (dThird != (ss->GetThirdPlaceNode() != nullptr)) return AddError("tree size mismatch", 0);
    if (dThird && MergeNodeMatch(d, ds->GetThirdPlaceNode()->GetMatch(),
                                 ss->GetThirdPlaceNode()->GetMatch()) < 1) {
      return AddError("tree column update failed", 0);
    }
  }
  return 1;
}

int CPhaseMerge::MergeNodeMatch(CTournament& d, CTMatch* dm, const CTMatch* sm) {
  if ((dm == nullptr) != (sm == nullptr)) return AddError("internal gtree null ptr error", 0);
  if (dm == nullptr) return 1;
  CTMatch work(*dm);
  const int rc = UpdateMatch(work, *sm);
  if (rc < 1) return AddError("failed to update tree match status", 0);
  if (rc != kMatchMergeUpdated) return 1;
  *dm = work;
  CResultUpdate update;
  update.match = dm;
  update.phase = 2;
  if (IsDecided(dm->GetStatus()) && d.PropagateResult(update) < 0) {
    return AddError("invalid result returned by ElimUpdateParent", 0);
  }
  return 1;
}

int CPhaseMerge::MergeKnockout(CGara& d, CGara& s) {
  LogMessage(kLogInfo, "inizio fusione eliminatoria unica");
  CTournament* dt = d.GetTournament();
  CTournament* st = s.GetTournament();
  if (dt == nullptr || st == nullptr) return AddError("fusione eliminatoria fallita", 0);
  if (dt->GetSheet(0) == nullptr || !dt->GetSheet(0)->HasRounds()) return ClonePhase(d, s);
  auto* de = dynamic_cast<CElimDiretta*>(dt);
  auto* se = dynamic_cast<CElimDiretta*>(st);
  if (de != nullptr && se != nullptr) de->TakeDrawState(se->IsBuilt(), se->GetDrawId());
  return MergeSheets(*dt, *st);
}

int CPhaseMerge::MergeTopX(CGara& d, CGara& s) {
  auto* dt = dynamic_cast<CTopXTournament*>(d.GetTournament());
  auto* st = dynamic_cast<CTopXTournament*>(s.GetTournament());
  if (dt == nullptr || st == nullptr || dt->GetTopKind() != st->GetTopKind()) {
    return AddError("mancata corrispondenza tipi top x", 0);
  }
  LogMessage(kLogInfo, "fusione gara Top %d", st->GetTopKind());
  // Nothing drawn here yet: the destination takes the source's draw as it is.
  if (dt->GetGroupCount() == 0 && (dt->GetSheet(0) == nullptr || !dt->GetSheet(0)->HasRounds()) &&
      dt->GetPlay() == nullptr) {
    return ClonePhase(d, s) < 1 ? AddError("top x merge failed", 0) : 1;
  }
  if (!dt->IsABWithoutGroups()) {
    const int rc = MergeGroupsAndKnockout(d, s);
    if (rc < 1) return AddError("top x merge failed", 0);
    if (rc == 1) return 1;
  }
  CTopXInterface* sp = st->GetPlay();
  if (sp == nullptr) return 1;
  LogMessage(kLogInfo, "inizio elaborazione parte alta %s", sp->GetPlayName().c_str());
  if (st->GetCurrentPhase() < 3 || sp->GetActiveStageMask() == 0) {
    LogMessage(kLogInfo, "nessun dato da importare");
    return 1;
  }
  if (dt->GetCurrentPhase() < 3) {
    if (dt->IsABWithoutGroups()) return AddError("Problemi con il TopA", 0);
    // The source entered its stage from a knock-out that is complete there and, after the merge
    // above, the same here: the stage is taken as the source built it.
    LogMessage(kLogInfo, "aggiustamento parte alta top x");
    return ClonePhase(d, s) < 1 ? AddError("cannot step after eliminatoria", 0) : 1;
  }
  CTopXInterface* dp = dt->GetPlay();
  if (dp == nullptr) return AddError("Problemi con il TopA", 0);
  if (st->GetTopKind() != kTopABKind) {
    LogMessage(kLogInfo, "aggiornamento generico per Top X");
    const int last = sp->GetLastActiveStage(false);
    // Recomputing a complete step carries a play in steps on to its next one; the merge takes
    // it no further than the step either copy had reached (a step taken back stays back).
    const int reached = std::max(dp->GetCurrentStep(), sp->GetCurrentStep());
    for (int stage = 0; stage <= last; ++stage) {
      // A stage is reached once the play's current step holds it or has gone past it: a play
      // in steps (Top 12) reports only the stages of its current step as active, so the
      // stages before it are no reason to step on.
      if (stage > dp->GetLastActiveStage(false)) {
        if (dp->Step(1) < 0) return AddError("cannot instep top x", 0);
        if (stage > dp->GetLastActiveStage(false)) {
          return AddError("treaded into an unknown ground", 0);
        }
      }
      CGroupedMatches* dg = dp->GetStageMatches(stage);
      CGroupedMatches* sg = sp->GetStageMatches(stage);
      if (dg == nullptr || sg == nullptr || AlignMatchOrder(*dg, *sg) < 0) {
        return AddError("troubles updating grouped matches order", 0);
      }
      if (UpdateMatchGroup(*dg, *sg) < 1)
        return AddError("cannot update grouped matches in topx", 0);
      dp->RecomputeStage();
      dp->PropagateResults();
    }
    while (dp->GetCurrentStep() > reached && dp->CanStep(-1)) {
      if (dp->Step(-1) < 1) break;
    }
    return 1;
  }
  LogMessage(kLogInfo, "aggiornamento specializzato per Top AB");
  if (dp->GetStageCount() != sp->GetStageCount()) return AddError("number of stages mismatch", 0);
  for (int column = 0; column < sp->GetStageCount(); ++column) {
    CGroupedMatches* dg = dp->GetStageMatches(column);
    CGroupedMatches* sg = sp->GetStageMatches(column);
    if (dg == nullptr || sg == nullptr || UpdateMatchGroup(*dg, *sg) < 1) {
      return AddError("cannot update grouped matches in topx", 0);
    }
    dp->PropagateResults();
    dp->RecomputeStage();
  }
  return 1;
}

}  // namespace qorn
