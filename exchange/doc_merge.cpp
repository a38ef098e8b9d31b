/*
 * Merges a source document into a destination document: clubs, then players, then the chosen
 * competitions one by one. Each step returns 1 or ends the merge with a lower code and a recorded
 * error. The steps are joined by the counterpart links between members of the two documents: the
 * player step sets them in both directions, the entry step adds those of pairs and teams, and
 * later steps use them to turn a source member into its destination one. A competition goes
 * through checks, entries, order and draw before its results are merged by formula.
 */
#include "exchange/doc_merge.h"

#include <cinttypes>
#include <cstdio>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>

#include "database/database.h"
#include "database/societa.h"
#include "document/aux_document.h"
#include "document/entrant_check.h"
#include "document/meeting.h"
#include "foundation/log_sink.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "model/member_keys.h"
#include "model/member_ref.h"
#include "model/tournament.h"

namespace qorn {

namespace {

// The identity of an entry member across documents: a player's key, a pair's or team's own key.
std::string EntryKey(const CMember* member) { return member->GetKeyString(); }

// The identity of an entry member with its components, for the link check.
std::string LinkKey(const CMember* member) {
  // The cast is valid only after the IsLeader test. The team key also covers the components, so
  // two pairs that agree in their own key but not in their players give different link keys.
  if (member->IsLeader()) return static_cast<const CLeader*>(member)->GetTeamKeyString();
  return member->GetKeyString();
}

// Indexes members by key; false when a key occurs twice.
bool IndexByKey(const std::vector<CMember*>& members,
                std::unordered_map<std::string, CMember*>& index) {
  // Null members are left out. After a false return the index is only partly filled and must not
  // be used.
  index.clear();
  index.reserve(members.size());
  for (CMember* m : members) {
    if (m == nullptr) continue;
    if (!index.emplace(m->GetKeyString(), m).second) return false;
  }
  return true;
}

}  // namespace

// Takes every competition of the source and replaces whatever the list held. A false return would
// make Merge stop as cancelled by the user.
bool CMergeEngine::SelectCompetitions(const CGare& sourceGare, std::vector<CGara*>& chosen) {
  chosen.clear();
  for (CGara* gara : sourceGare.GetAll()) chosen.push_back(gara);
  return true;
}

int CMergeEngine::MergeClubs() {
  LogMessage(kLogInfo, "inzio fusione dati societa'");
  CSocieta* dst = m_destination->GetClubs();
  CSocieta* src = m_source->GetClubs();
  if (dst == nullptr || src == nullptr) {
    // The result is also kept in a member because Merge returns that value when this step fails.
    m_clubsResult = -1;
    return AddError("errore durante fusione dati societa'", m_clubsResult);
  }
  std::vector<int32_t> conflicts;
  m_clubsResult = dst->MergeFrom(*src, &conflicts);
  if (m_clubsResult < 0) {
    int n = 0;
    for (int32_t id : conflicts) {
      // Each conflicting id is logged twice, with the destination's data as S1 and the source's as
      // S2, so the two can be compared.
      LogMessage(kLogInfo, "---- [err. %d] ----", ++n);
      LogMessage(kLogInfo, "S1:ID %d inconsistenza dati: \"%s\"", id,
                 dst->GetNameAndLocation(id).c_str());
      LogMessage(kLogInfo, "S2:ID %d inconsistenza dati: \"%s\"", id,
                 src->GetNameAndLocation(id).c_str());
    }
    return AddError("errore durante fusione dati societa'", m_clubsResult);
  }
  return 1;
}

int CMergeEngine::MergePlayers() {
  LogMessage(kLogInfo, "inzio fusione dati giocatori");
  CDataBase* dst = m_destination->GetDatabase();
  CDataBase* src = m_source->GetDatabase();
  if (dst == nullptr || src == nullptr) {
    m_playersResult = -1;
    return AddError("errore durante la fusione dati giocatori", m_playersResult);
  }
  m_playersResult = dst->AbsorbMembers(*src);
  if (m_playersResult < 0)
    return AddError("errore durante la fusione dati giocatori", m_playersResult);
  // The links go both ways.
  for (CMember* s : src->Members()) {
    // After the absorbing step a source member may point to its destination member; this sets the
    // way back. If two source members point to the same one, the later link wins and
    // BuildCrossTable then finds the earlier member inconsistent.
    if (s->GetCounterpart() != nullptr) s->GetCounterpart()->SetCounterpart(s);
  }
  return 1;
}

int CMergeEngine::BuildCrossTable() {
  LogMessage(kLogInfo, "costruzione tabella crossplayers");
  for (CMember* s : m_source->GetDatabase()->Members()) {
    CMember* c = s->GetCounterpart();
    // The link must lead to a destination member and back to the same source member; the
    // competition steps depend on both directions.
    if (c == nullptr || c->GetCounterpart() != s) {
      return AddError("errore di consistenza della tabella crossplayers", -1);
    }
    const int32_t bib = s->GetOwnBibNumber();
    // A positive source number wins over the destination's: source 12 against destination 7 gives
    // 12. A source number of 0 or below leaves the destination's as it is.
    if (bib > 0 && bib != c->GetOwnBibNumber()) {
      LogMessage(kLogInfo, "riassegno numero di schiena a giocatore \"%s\" [%d] %d ---> %d",
                 c->GetDisplayName(true).c_str(), c->GetCardNumber(), c->GetOwnBibNumber(), bib);
      c->SetBibNumber(bib);
    }
  }
  return 1;
}

// Tests the player merge by key, independently of the counterpart links: each source key must be
// found in the destination. A key that occurs twice there gives -1, missing keys give -2.
int CMergeEngine::CheckKeys() {
  std::unordered_map<std::string, CMember*> index;
  if (!IndexByKey(m_destination->GetDatabase()->Members(), index)) {
    return AddError("errore durante la costruzione tabella crossplayers", -1);
  }
  // The loop goes on after a miss, so the log names every missing key and not just the first.
  int missing = 0;
  for (CMember* s : m_source->GetDatabase()->Members()) {
    const std::string key = s->GetKeyString();
    if (index.count(key) == 0) {
      LogMessage(kLogInfo, "impossibile trovare USID: %s", key.c_str());
      ++missing;
    }
  }
  if (missing > 0) {
    LogMessage(kLogInfo, "Trovati %d errori, merging fallito", missing);
    return AddError("errore durante la costruzione tabella crossplayers", -2);
  }
  return 1;
}

int CMergeEngine::Merge() {
  if (m_destination == nullptr || m_source == nullptr)
    return AddError("errore interno (NULL pointer)", 0);
  // The order matters: clubs come before players, the cross table needs the links made by
  // MergePlayers, and competitions are touched only after both player checks have passed.
  if (MergeClubs() < 1) return m_clubsResult;
  if (int rc = MergePlayers(); rc < 1) return m_playersResult < 0 ? m_playersResult : rc;
  if (int rc = BuildCrossTable(); rc < 1) return rc;
  if (int rc = CheckKeys(); rc < 1) return rc;

  LogMessage(kLogInfo, "inizio fusione gare");
  LogMessage(kLogInfo, "richiesto all'utente di selezionare quali gare considerare");
  std::vector<CGara*> chosen;
  if (!SelectCompetitions(m_source->Meeting().Gare(), chosen)) {
    return AddError("selezione gare da importare interrotta su richiesta dell'utente", 0);
  }
  CGare& dstGare = m_destination->Meeting().Gare();
  for (CGara* source : chosen) {
    CGara* found = nullptr;
    for (CGara* d : dstGare.GetAll()) {
      // Competitions are matched by their sigla alone; the id is compared afterwards.
      if (d->GetSigla() == source->GetSigla()) {
        found = d;
        break;
      }
    }
    int rc = 0;
    // The same sigla with another id means two different competitions, so the merge stops instead
    // of mixing them.
    if (found != nullptr && found->GetId() != source->GetId()) {
      char text[512];
      std::snprintf(text, sizeof text,
                    "difformità struttura gara [%s - %s, GUID=%08" PRIx32 " <> %08" PRIx32 "]",
                    found->GetSigla().c_str(), found->GetName().c_str(),
                    static_cast<uint32_t>(found->GetId()), static_cast<uint32_t>(source->GetId()));
      return AddError(text, 0);
    }
    rc = found != nullptr ? MergeCompetition(*found, *source) : InsertCompetition(*source);
    // The first competition that fails ends the loop; the ones after it are not tried.
    if (rc < 1) return rc;
  }
  return 1;
}

int CMergeEngine::InsertCompetition(CGara& source) {
  LogMessage(kLogInfo, "inserimento nuova gara: %s - %s", source.GetSigla().c_str(),
             source.GetName().c_str());
  std::unique_ptr<CGara> copy;
  // CloneSettings may throw for lack of memory or return null; both end in the single test below.
  try {
    copy = source.CloneSettings();
  } catch (const std::bad_alloc&) {
    copy.reset();
  }
  if (!copy) return AddError("impossibile allocare memoria", 0);
  // The plain pointer is taken before the copy is moved into the list, since the unique_ptr is
  // empty afterwards.
  CGara* gara = copy.get();
  if (!m_destination->Meeting().Gare().Add(std::move(copy))) {
    return AddError("fallito inserimento nuova gara (probabile errore interno)", 0);
  }
  // From here a new competition goes through the same path as one already present, which brings in
  // its entries and its draw.
  return MergeCompetition(*gara, source);
}

int CMergeEngine::MergeCompetition(CGara& destination, CGara& source) {
  SetCurrentGare(&destination, &source);
  const std::string name = destination.GetName() + " [" + destination.GetSigla() + "]";
  const std::string title = "Gara : {" + name + "}";
  LogMessage(kLogInfo, "inizio fusione gara: %s", title.c_str());
  // This check and the next one come before the entries are synchronised, so a mismatch is found
  // while the destination competition is still untouched.
  if (!destination.SameStructure(source)) {
    return AddError("difformita' struttura gara " + name, 0);
  }
  // The formats take every entrant for what the competition's kind says: an entry of another
  // kind would stop them halfway (a file holding one is refused as it is read; this guards what
  // reaches the merge otherwise).
  std::string misfit;
  if (FindMisfitEntry(source, &misfit)) {
    return AddError(title + " l'iscritto \"" + misfit + "\" non e' del tipo della gara", 0);
  }
  LogMessage(kLogInfo, "sincronizzazione giocatori");
  int added = 0;
  int missing = 0;
  if (MergeEntries(destination, source, &added, &missing) < 1) {
    return AddError("sincronizzazione giocatori fallita in gara: " + name, 0);
  }
  // A destination that already has its tournament cannot take new entrants, so a single added
  // entry is enough to stop.
  if (destination.GetTournament() != nullptr && added > 0) {
    return AddError(title + " già iniziata. Impossibile aggiungere giocatori", 0);
  }
  // Without a tournament in the source there is no draw or result to bring over, and the
  // synchronised entries are the whole merge. Entrants known only to the destination are accepted
  // in this case.
  if (source.GetTournament() == nullptr) {
    LogMessage(kLogInfo, "fusione gara %s terminata correttamente", title.c_str());
    return 1;
  }
  // From here on both sides must hold the same entrants, because they are compared position by
  // position below.
  if (missing > 0) {
    return AddError(title +
                        " non importabile perchè quella corrente contiene giocatori non presenti "
                        "in quella da importare",
                    0);
  }
  // Read once, so that the reordering and the copying of the draw both follow the state found
  // before either of them ran.
  const bool hadPhase = destination.GetTournament() != nullptr;
  if (!hadPhase) {
    LogMessage(kLogInfo, "riordinamento lista iscritti");
    // A destination without a tournament takes over the source's order. One that has its
    // tournament is not reordered, so its order must already agree or the correspondence check
    // fails.
    if (ReorderEntries(destination, source) < 1) {
      return AddError(title + " problema con ordinamento giocatori", 0);
    }
  }
  LogMessage(kLogInfo, "inizio gestione dettagli gara %s", title.c_str());
  if (CheckCorrespondence(destination, source) < 1) {
    return AddError(title + " errore costruzione mappa locale dei giocatori", 0);
  }
  if (!hadPhase) {
    LogMessage(kLogInfo, "cloning struttura gara");
    // Copied only where the destination had no tournament; otherwise its own draw stays and just
    // the formula's merge runs on it.
    if (source.CopyDrawInto(destination) != 1) {
      return AddError(title + " impossibile importare gara", 0);
    }
  }
  // An unknown formula code leaves this at 0, so the default case ends as a failure too.
  int rc = 0;
  const char* failure = "";
  switch (source.GetFormulaCode()) {
    case kFormulaCombined:
      rc = MergeGroupsAndKnockout(destination, source);
      failure = "fusione eliminatoria+giorni fallita";
      break;
    case kFormulaSingleGroup:
      rc = MergeSingleGroup(destination, source);
      failure = "fusione girone unico fallita";
      break;
    case kFormulaKnockOut:
      rc = MergeKnockout(destination, source);
      failure = "fusione eliminatoria fallita";
      break;
    case kFormulaTopX:
      rc = MergeTopX(destination, source);
      failure = "fusione top x fallita";
      break;
    default:
      failure = "difformita' struttura gara ";
      break;
  }
  if (rc < 1) return AddError(failure, 0);
  LogMessage(kLogInfo, "fusione dettagli gara %s terminata correttamente", title.c_str());
  return 1;
}

int CMergeEngine::MergeEntries(CGara& destination, CGara& source, int* added, int* missing) {
  *added = 0;
  *missing = 0;
  std::unordered_map<std::string, CMember*> dstKeys;
  std::unordered_map<std::string, CMember*> srcKeys;
  const std::vector<CMember*> dstMembers = destination.Entries().GetMembers();
  const std::vector<CMember*> srcMembers = source.Entries().GetMembers();
  // A key that occurs twice on either side would make the matching ambiguous, so it is refused
  // before anything is changed.
  if (!IndexByKey(dstMembers, dstKeys) || !IndexByKey(srcMembers, srcKeys)) {
    return AddError("errore consistenza iscritti", 0);
  }
  // Counts entrants found only in the destination. With A, B, C there and B, C, D in the source,
  // missing becomes 1 for A and added becomes 1 for D.
  for (const auto& [key, member] : dstKeys) {
    if (srcKeys.count(key) == 0) ++*missing;
  }
  CIscritti& dstEntries = destination.Entries();
  for (int i = 0; i < source.Entries().Count(); ++i) {
    const CIscrizione* entry = source.Entries().GetEntryPtr(i);
    if (entry == nullptr || entry->member == nullptr) return AddError("iscritto non trovato", 0);
    CMember* dm = nullptr;
    auto it = dstKeys.find(EntryKey(entry->member));
    if (it == dstKeys.end()) {
      dm = ImportEntry(destination, *entry);
      if (dm == nullptr) return AddError("errore consistenza iscritti", 0);
      ++*added;
    } else {
      dm = it->second;
    }
    // The lookup used the entry's own key; this one also compares the components, so a pair with
    // the same key but other players is refused. Freshly imported entries are tested as well.
    if (LinkKey(dm) != LinkKey(entry->member)) {
      AddError("mancata corrispondenza stringhe import giocatore", 0);
      return AddError("errore consistenza iscritti", 0);
    }
    // Players were linked by MergePlayers already; for pairs and teams this is where the link is
    // made, and ReorderEntries and CheckCorrespondence rely on it.
    dm->SetCounterpart(entry->member);
    entry->member->SetCounterpart(dm);
    CIscrizione current;
    if (!dstEntries.GetEntryOf(dm, &current)) {
      AddError("errore interno (NULL pointer)", 0);
      return AddError("errore consistenza iscritti", 0);
    }
    // The entry with the numerically larger flags wins and brings its text along: source 2 over
    // destination 1 takes both. With equal flags the destination keeps its own text.
    if (entry->flags > current.flags) {
      current.flags = entry->flags;
      current.text = entry->text;
      dstEntries.SetEntryOf(dm, current);
    }
  }
  return 1;
}

CMember* CMergeEngine::ImportEntry(CGara& destination, const CIscrizione& entry) {
  CMember* source = entry.member;
  // A single player is entered through the destination member it is linked to, so no copy is made.
  // A pair or team has no such member yet and is built anew below.
  if (!source->IsLeader()) {
    CMember* c = source->GetCounterpart();
    if (c == nullptr) {
      AddError("errore interno di mappatura dei giocatori", 0);
      return nullptr;
    }
    if (destination.Entries().Add(CMemberRef(c), entry.fee) != 1) {
      AddError("import iscrizione fallita", 0);
      return nullptr;
    }
    return c;
  }
  const auto* team = static_cast<const CLeader*>(source);
  CLeader* copy = new (std::nothrow) CLeader();
  // The reference is adopted at once, so the early returns below need no clean-up of their own.
  CMemberRef held = CMemberRef::Adopt(copy);
  if (copy == nullptr || !CopyTeamData(copy, team)) {
    AddError("impossibile allocare memoria", 0);
    return nullptr;
  }
  const int rating = destination.GetRatingPlayerCount();
  for (int i = 0; i < team->GetComponentCount(); ++i) {
    // Each component is replaced by its destination counterpart; otherwise the new team would
    // refer to players of the source document.
    CMember* c = GetCounterpart(team->GetComponent(i));
    if (c == nullptr) {
      AddError("errore interno consistenza leader", 0);
      return nullptr;
    }
    if (copy->AddComponent(c, rating) < 1) {
      AddError("impossibile importare giocatore nella squadra", 0);
      return nullptr;
    }
  }
  // The entry takes over the one reference the new pair or team was made with.
  if (destination.Entries().Add(std::move(held), entry.fee) != 1) {
    AddError("import iscrizione fallita", 0);
    return nullptr;
  }
  return copy;
}

int CMergeEngine::ReorderEntries(CGara& destination, CGara& source) {
  // Lists the destination's members in the source's order. This runs after MergeEntries has linked
  // the entries and the caller has ruled out extra ones, so the list names the same entrants as
  // the destination.
  std::vector<CMember*> order;
  order.reserve(static_cast<size_t>(source.Entries().Count()));
  for (CMember* s : source.Entries().GetMembers()) {
    CMember* c = GetCounterpart(s);
    if (c == nullptr) return AddError("membro null, errore interno", 0);
    order.push_back(c);
  }
  if (destination.Entries().Reorder(order) < 1) return AddError("errore riordino giocatori", 0);
  return 1;
}

int CMergeEngine::CheckCorrespondence(CGara& destination, CGara& source) {
  // Equal counts are tested first; the loop runs over the source's entries only and would not
  // notice extra ones in the destination.
  if (destination.Entries().Count() != source.Entries().Count()) {
    return AddError("numero di iscritti non corrispondente", 0);
  }
  for (int i = 0; i < source.Entries().Count(); ++i) {
    CMember* s = source.Entries().GetMember(i);
    CMember* d = destination.Entries().GetMember(i);
    // Position i must hold linked members on both sides. The codes -101 and -102 tell which
    // direction of the link failed; the caller records the message.
    if (s == nullptr || d == nullptr || s->GetCounterpart() != d) return -101;
    if (d->GetCounterpart() != s) return -102;
  }
  return 1;
}

}  // namespace qorn
