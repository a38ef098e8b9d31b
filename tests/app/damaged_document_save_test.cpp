// Damaged documents that still open are saved into documents that open again with the same
// content: one small meeting per competition kind and formula, drawn and played one stage, with
// one entry record at a time given another entry kind, or naming the member next to its own in
// the pool; what opens is saved, opened again and compared with what was opened (byte for byte,
// and by the names its matches show), and what is refused gets the program's message. A
// competition whose entries do not fit its type, and a played result whose side names an index
// beyond the pool, are refused.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "document/aux_document.h"
#include "document/data_extractor.h"
#include "document/full_simulation.h"
#include "document/qorn_doc_test_util.h"
#include "engines/engines_state.h"
#include "engines/grouped_matches.h"
#include "formats/serpentined_matches.h"
#include "foundation/text_helpers.h"
#include "kind_entries.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/iscritti.h"
#include "model/match.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/team_formats.h"
#include "model/tournament.h"
#include "model/tournament_factory.h"

namespace qorn {
namespace {

using test::QornDocTest;

struct Case {
  const char* name;
  int formula;
  int topKind;
  int count;
  int entries;
  bool withoutGroups;
};

const Case kCases[] = {
    {"girone unico", kFormulaSingleGroup, 0, 0, 5, false},
    {"eliminatoria diretta", kFormulaKnockOut, 0, 2, 6, false},
    {"gironi+eliminatoria", kFormulaCombined, 0, 0, 8, false},
    {"Top 4", kFormulaTopX, 4, 0, 12, false},
    {"Top 8", kFormulaTopX, 8, 0, 16, false},
    {"Top 12", kFormulaTopX, 12, 8, 16, false},
    {"Top AB", kFormulaTopX, kGaraTopAB, 0, 12, false},
    {"Top A", kFormulaTopX, kGaraTopAB, 0, 12, true},
};

// Where the entry records of each of the body's entry lists start, list by list: the member
// index, then the kind byte and the placeholder number.
std::vector<std::vector<size_t>> EntryLists(const std::vector<unsigned char>& body) {
  std::vector<std::vector<size_t>> lists;
  const char tag[] = "ISHD";
  for (size_t at = 0; at + 8 <= body.size(); ++at) {
    if (std::memcmp(body.data() + at, tag, 4) != 0) continue;
    const int32_t count = test::Int32At(body, at + 4);
    size_t p = at + 8;
    std::vector<size_t> found;
    bool whole = count > 0 && count < 1000;
    for (int32_t i = 0; whole && i < count; ++i) {
      // index, kind, number, fee, flags, then the text: its length and its terminated bytes.
      if (p + 4 + 1 + 4 + 4 + 4 + 2 > body.size()) {
        whole = false;
        break;
      }
      found.push_back(p);
      p += 17;
      const size_t length = static_cast<size_t>(body[p]) | static_cast<size_t>(body[p + 1]) << 8;
      p += 2 + length + 1;
    }
    if (whole) lists.push_back(std::move(found));
  }
  return lists;
}

// The first, the middle and the last entry record of each list.
std::vector<size_t> EntryRecordOffsets(const std::vector<unsigned char>& body) {
  std::vector<size_t> offsets;
  for (const std::vector<size_t>& found : EntryLists(body)) {
    for (size_t k : {size_t{0}, found.size() / 2, found.size() - 1}) {
      if (std::find(offsets.begin(), offsets.end(), found[k]) == offsets.end())
        offsets.push_back(found[k]);
    }
  }
  return offsets;
}

// What the matches of every competition show, match by match: the competition, the two sides
// and the partners of the match and of its sub-matches, by their full names ("-" for nobody);
// and every side of a match that is neither a placeholder nor one of the competition's entries.
struct ShownMatches {
  std::vector<std::string> shown;
  std::vector<std::string> unentered;
};

class MatchNames : public CDataExtractor {
 public:
  ShownMatches found;
  std::vector<const CTMatch*> visited;

  int VisitMatch(CTMatch* match) override {
    visited.push_back(match);
    std::string line = GetGara()->GetName() + StringFormat(" #%d:", match->GetNumber());
    Describe(*match, line);
    for (int i = 0; i < match->GetSubMatchCount(); ++i) Describe(*match->GetSubMatch(i), line);
    found.shown.push_back(line);
    for (int side = 0; side < 2; ++side) {
      const CMember* member = match->GetParticipant(side);
      if (member != nullptr && !member->IsPlaceholder() &&
          GetGara()->Entries().IndexOf(member) < 1) {
        found.unentered.push_back(line);
      }
    }
    return 1;
  }

 private:
  static void Describe(const CTMatch& match, std::string& line) {
    for (const CMember* member : {match.GetParticipant(0), match.GetPartner(0),
                                  match.GetParticipant(1), match.GetPartner(1)}) {
      line += " " + (member != nullptr ? member->GetFullDisplayName() : std::string("-"));
    }
  }
};

ShownMatches MatchesOf(CQornDoc& doc) {
  MatchNames names;
  names.Extract(&doc.Meeting(), 0);
  return names.found;
}

// One test per competition kind: 1 singles, 2 doubles, 3 teams.
class DamagedDocumentSaveTest : public QornDocTest, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    QornDocTest::SetUp();
    ResetEnginesState();
    CTournamentFactory::DestroyInstance();
    WireProgram();
    WriteDatabaseFile(Path("damaged.tdb"), 48);
  }
  void TearDown() override {
    CTournamentFactory::DestroyInstance();
    ResetEnginesState();
    QornDocTest::TearDown();
  }

  // The file is refused as damaged both at the open and at a merge's reading, each with the one
  // message, and the open leaves no competition.
  void ExpectRefusedAtTheOpenAndTheMerge(const std::string& name) {
    test::RecordingPrompter recorder;
    CQornDoc opened(&shell_);
    EXPECT_FALSE(opened.OnOpenDocument(Path(name)));
    EXPECT_EQ(opened.Meeting().Gare().Count(), 0);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, kDocCorruptText);
    recorder.messages.clear();
    CFdFile file;
    ASSERT_TRUE(file.Open(Path(name), O_RDONLY));
    CAuxDocumentData merged;
    EXPECT_NE(opened.LoadAuxDocument(file, merged), 1);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, kDocCorruptText);
  }

  // A meeting of one competition of the case in singles (kind 1), doubles (2) or teams (3),
  // drawn and played one stage; and, beside it, a singles competition not drawn holding a
  // qualifier placeholder and a database player, and a doubles one holding a pair.
  std::unique_ptr<CQornDoc> Meeting(const Case& c, int kind) {
    auto doc = std::make_unique<CQornDoc>(&shell_);
    EXPECT_EQ(doc->LoadPlayerDatabase(Path("damaged.tdb"), 0, false), 1);
    CDataBase& db = *doc->GetDatabase();
    CManifestazione& meeting = doc->Meeting();
    meeting.SetName("Documento danneggiato");
    CGara* gara = test::AddGara(meeting, test::TypeOfKind(kind), "G1");
    gara->SetFormula(c.formula, c.topKind, c.count);
    gara->SetGroupSize(4);
    gara->SetOption(kGaraConsolation, false);
    gara->SetOption(kGaraNoGroupPhase, c.withoutGroups);
    if (kind == kKindTeams) {
      EXPECT_TRUE(gara->SetTeamFormat(CGaraSquadraCode(0, 0).Pack()));
    }
    const int size = test::PlayersPerEntry(*gara, kind);
    EXPECT_EQ(test::EnterKindEntries(gara, db, kind, c.entries),
              std::min(c.entries, db.MemberCount() / size));
    if (gara->CreateTournament() == 1) {
      CTournament* t = gara->GetTournament();
      if (t->StepForward() >= 1) {
        CSimulationMessageList messages;
        t->Simulate(&messages);
        if (!gara->IsConcluded()) t->StepForward();
      }
    }
    CGara* open = test::AddGara(meeting, "SMN", "G2");
    EXPECT_EQ(open->Entries().Add(CIscritti::NewPlaceholderMember(), 0), 1);
    EXPECT_EQ(open->AddEntry(db.MemberAt(db.MemberCount() - 1), -1.0), 1);
    CLeader* pair =
        test::NewTeam({db.MemberAt(db.MemberCount() - 2), db.MemberAt(db.MemberCount() - 3)}, 2);
    pair->SetName("Coppia aperta", "");
    EXPECT_EQ(test::AddGara(meeting, "DMN", "G3")->AddEntry(pair, -1.0), 1);
    CMemberRef::Adopt(pair).Reset();
    meeting.Gare().RecalcTeamPoints();
    return doc;
  }
};

TEST_P(DamagedDocumentSaveTest, EveryEntryKindThatOpensIsSavedIntoADocumentThatOpensEqual) {
  const int kind = GetParam();
  int opened = 0;
  int refused = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CQornDoc> source = Meeting(c, kind);
    const std::vector<unsigned char> body = PlainBody(*source);
    const std::vector<size_t> records = EntryRecordOffsets(body);
    ASSERT_FALSE(records.empty());
    for (size_t record : records) {
      // The entry made of every kind, and of one past them that the open refuses (its placeholder
      // number stays: 0 for an ordinary entry, its own for a placeholder).
      for (int entryKind = kEntryOrdinary; entryKind <= kEntryReplacedPlaceholder + 1;
           ++entryKind) {
        std::vector<unsigned char> damaged = body;
        if (damaged[record + 4] == entryKind) continue;
        damaged[record + 4] = static_cast<unsigned char>(entryKind);
        SCOPED_TRACE(StringFormat("entry at %zu made of kind %d", record, entryKind));
        WriteFramed(*source, Path("damaged.man"), damaged);
        CQornDoc first(&shell_);
        test::RecordingPrompter recorder;
        if (!first.OnOpenDocument(Path("damaged.man"))) {
          ++refused;
          ASSERT_FALSE(recorder.messages.empty());
          EXPECT_EQ(recorder.messages.back().text, kDocCorruptText);
          continue;
        }
        ++opened;
        EXPECT_TRUE(recorder.messages.empty());
        ASSERT_TRUE(first.OnSaveDocument(Path("saved.man")));
        CQornDoc second(&shell_);
        EXPECT_TRUE(second.OnOpenDocument(Path("saved.man")));
        EXPECT_TRUE(recorder.messages.empty());
        EXPECT_EQ(PlainBody(second), PlainBody(first));
      }
    }
  }
  // Both outcomes are reached: the damage gives documents that open and documents refused.
  EXPECT_GT(opened, 0);
  EXPECT_GT(refused, 0);
}

// An entry record naming the member beside its own in the pool (one word of the record damaged):
// the entry holds another member, and the member it held is entered no more. Where the draw
// still names that member the file is refused as damaged; what opens shows only entered members
// in its matches and is saved into a document that opens again showing the same matches.
TEST_P(DamagedDocumentSaveTest, AnEntryNamingAnotherMemberOpensOnlyWhenTheMatchesStillHoldEntries) {
  const int kind = GetParam();
  int opened = 0;
  int refused = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CQornDoc> source = Meeting(c, kind);
    const std::vector<unsigned char> body = PlainBody(*source);
    for (size_t record : EntryRecordOffsets(body)) {
      for (int32_t step : {1, -1}) {
        const int32_t index = test::Int32At(body, record) + step;
        if (index < 0) continue;
        std::vector<unsigned char> damaged = body;
        test::PutInt32At(damaged, record, index);
        SCOPED_TRACE(StringFormat("entry at %zu naming pool member %d", record, index));
        WriteFramed(*source, Path("damaged.man"), damaged);
        CQornDoc first(&shell_);
        test::RecordingPrompter recorder;
        if (!first.OnOpenDocument(Path("damaged.man"))) {
          ++refused;
          ASSERT_FALSE(recorder.messages.empty());
          EXPECT_EQ(recorder.messages.back().text, kDocCorruptText);
          // The same file offered to a merge is refused alike.
          recorder.messages.clear();
          CFdFile file;
          ASSERT_TRUE(file.Open(Path("damaged.man"), O_RDONLY));
          CAuxDocumentData merged;
          EXPECT_NE(first.LoadAuxDocument(file, merged), 1);
          ASSERT_FALSE(recorder.messages.empty());
          EXPECT_EQ(recorder.messages.back().text, kDocCorruptText);
          continue;
        }
        ++opened;
        EXPECT_TRUE(recorder.messages.empty());
        const ShownMatches before = MatchesOf(first);
        EXPECT_EQ(before.unentered, std::vector<std::string>());
        ASSERT_TRUE(first.OnSaveDocument(Path("saved.man")));
        CQornDoc second(&shell_);
        EXPECT_TRUE(second.OnOpenDocument(Path("saved.man")));
        EXPECT_TRUE(recorder.messages.empty());
        EXPECT_EQ(PlainBody(second), PlainBody(first));
        EXPECT_EQ(MatchesOf(second).shown, before.shown);
      }
    }
  }
  EXPECT_GT(opened, 0);
  EXPECT_GT(refused, 0);
}

// The program's own saves of a draw whose members left the entries in the program's own way.
class ProgramSaveTest : public DamagedDocumentSaveTest {};

// A qualifier placeholder drawn into a group and then replaced by the player who qualified
// leaves the entries (the player takes its entry and its matches): the document opens again,
// with no message, showing the same matches.
TEST_F(ProgramSaveTest, APlaceholderReplacedAfterTheDrawOpensAgainAsItWasSaved) {
  CQornDoc doc(&shell_);
  ASSERT_EQ(doc.LoadPlayerDatabase(Path("damaged.tdb"), 0, false), 1);
  CDataBase& db = *doc.GetDatabase();
  CGara* gara = test::AddGara(doc.Meeting(), "SMN", "G1");
  gara->SetFormula(kFormulaCombined, 0, 0);
  gara->SetGroupSize(4);
  gara->SetOption(kGaraConsolation, false);
  for (int e = 0; e < 7; ++e) ASSERT_EQ(gara->AddEntry(db.MemberAt(e), -1.0), 1);
  CMemberRef placeholder = CIscritti::NewPlaceholderMember();
  CMember* waiting = placeholder.Get();
  ASSERT_EQ(gara->Entries().Add(std::move(placeholder), 0), 1);
  ASSERT_GE(gara->CreateTournament(), 1);
  ASSERT_GE(gara->GetTournament()->StepForward(), 1);
  CSubstitutionRequest request;
  request.memberToEnter = db.MemberAt(10);
  request.memberToReplace = waiting;
  ASSERT_EQ(gara->SubstitutePlayer(request, nullptr), 1);
  ASSERT_EQ(gara->Entries().IndexOf(waiting), -1);
  const ShownMatches saved = MatchesOf(doc);
  ASSERT_NE(saved.shown, std::vector<std::string>());
  EXPECT_EQ(saved.unentered, std::vector<std::string>());

  test::RecordingPrompter recorder;
  ASSERT_TRUE(doc.OnSaveDocument(Path("replaced.man")));
  CQornDoc opened(&shell_);
  ASSERT_TRUE(opened.OnOpenDocument(Path("replaced.man")));
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_EQ(MatchesOf(opened).shown, saved.shown);
}

// The load checks each competition as soon as it is read. A qualifier placeholder entered in one
// competition stays a member of the pool for the competitions read after it: a later draw that
// names it while its entry record names another player (the record's member and kind damaged)
// is refused, also when a Top X stage's byes were asked about before that entry was read.
TEST_F(ProgramSaveTest, ALaterDrawNamingAPlaceholderEnteredOnlyEarlierIsRefused) {
  CQornDoc doc(&shell_);
  ASSERT_EQ(doc.LoadPlayerDatabase(Path("damaged.tdb"), 0, false), 1);
  CDataBase& db = *doc.GetDatabase();
  CManifestazione& meeting = doc.Meeting();
  CGara* topA = test::AddGara(meeting, "SMN", "G1");
  topA->SetFormula(kFormulaTopX, kGaraTopAB, 0);
  topA->SetGroupSize(4);
  topA->SetOption(kGaraConsolation, false);
  topA->SetOption(kGaraNoGroupPhase, true);
  for (int e = 0; e < 12; ++e) ASSERT_EQ(topA->AddEntry(db.MemberAt(e), -1.0), 1);
  ASSERT_GE(topA->CreateTournament(), 1);
  ASSERT_GE(topA->GetTournament()->StepForward(), 1);
  CMemberRef placeholder = CIscritti::NewPlaceholderMember();
  CGara* first = test::AddGara(meeting, "SMN", "G2");
  ASSERT_EQ(first->Entries().Add(placeholder, 0), 1);
  CGara* group = test::AddGara(meeting, "SMN", "G3");
  group->SetFormula(kFormulaSingleGroup, 0, 0);
  ASSERT_EQ(group->Entries().Add(std::move(placeholder), 0), 1);
  for (int e = 20; e < 23; ++e) ASSERT_EQ(group->AddEntry(db.MemberAt(e), -1.0), 1);
  ASSERT_GE(group->CreateTournament(), 1);
  ASSERT_GE(group->GetTournament()->StepForward(), 1);
  ASSERT_EQ(MatchesOf(doc).unentered, std::vector<std::string>());

  // The last competition's entry of the placeholder made an ordinary entry of a player that no
  // draw names.
  const std::vector<unsigned char> body = PlainBody(doc);
  const std::vector<std::vector<size_t>> lists = EntryLists(body);
  ASSERT_EQ(lists.size(), 3u);
  ASSERT_EQ(lists[1].size(), 1u);
  const int32_t pooled = test::Int32At(body, lists[1][0]);
  std::vector<unsigned char> damaged = body;
  size_t changed = 0;
  for (size_t record : lists[2]) {
    if (test::Int32At(body, record) != pooled) continue;
    test::PutInt32At(damaged, record, 40);
    damaged[record + 4] = static_cast<unsigned char>(kEntryOrdinary);
    test::PutInt32At(damaged, record + 5, 0);
    ++changed;
  }
  ASSERT_EQ(changed, 1u);
  WriteFramed(doc, Path("damaged.man"), damaged);
  test::RecordingPrompter recorder;
  CQornDoc opened(&shell_);
  EXPECT_FALSE(opened.OnOpenDocument(Path("damaged.man")));
  ASSERT_FALSE(recorder.messages.empty());
  EXPECT_EQ(recorder.messages.back().text, kDocCorruptText);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedDocumentSaveTest,
                         testing::Values(kKindSingles, kKindDoubles, kKindTeams));

// The offset of the first occurrence of tag in body (the body's size when there is none).
size_t TagAt(const std::vector<unsigned char>& body, const char* tag, size_t from = 0) {
  for (size_t at = from; at + 4 <= body.size(); ++at) {
    if (std::memcmp(body.data() + at, tag, 4) == 0) return at;
  }
  return body.size();
}

// The pool's size: its record count after "SRLZ" and the database part's count.
int32_t PoolSize(const std::vector<unsigned char>& body) {
  const size_t at = TagAt(body, "SRLZ");
  return at < body.size() ? test::Int32At(body, at + 8) : -1;
}

// The competition coded sigla typed typeId, in the stored record (its type, the type marker, then
// its code): false when the record is not found.
bool Retype(std::vector<unsigned char>& body, const std::string& sigla, int32_t typeId) {
  std::vector<unsigned char> code = {0xF8, static_cast<unsigned char>(sigla.size()), 0};
  code.insert(code.end(), sigla.begin(), sigla.end());
  code.push_back(0);
  const auto at = std::search(body.begin() + 4, body.end(), code.begin(), code.end());
  if (at == body.end()) return false;
  test::PutInt32At(body, static_cast<size_t>(at - body.begin()) - 4, typeId);
  return true;
}

// A competition whose entries do not fit its type (a single player typed into a doubles or team
// competition, a pair or team typed into a singles one: the type's word of a saved file damaged)
// is refused at the open and by the merge's reading of the file, with the corrupt-file message:
// the formats would sort, merge and draw its entrants as what they are not.
TEST_F(ProgramSaveTest, ACompetitionWhoseEntriesDoNotFitItsTypeIsRefusedAtTheOpenAndTheMerge) {
  struct Retyped {
    int kind;
    int formula;
    const char* type;
  } retyped[] = {
      {kKindSingles, kFormulaSingleGroup, "TFU"}, {kKindSingles, kFormulaCombined, "DMN"},
      {kKindSingles, kFormulaKnockOut, "TMG"},    {kKindDoubles, kFormulaSingleGroup, "SMN"},
      {kKindTeams, kFormulaCombined, "SFN"},
  };
  for (const Retyped& r : retyped) {
    const Case& c = *std::find_if(std::begin(kCases), std::end(kCases),
                                  [&r](const Case& k) { return k.formula == r.formula; });
    SCOPED_TRACE(StringFormat("%s of kind %d typed %s", c.name, r.kind, r.type));
    std::unique_ptr<CQornDoc> source = Meeting(c, r.kind);
    ASSERT_NE(source->Meeting().Gare().GetAll()[0]->GetTournament(), nullptr);
    std::vector<unsigned char> body = PlainBody(*source);
    ASSERT_TRUE(Retype(body, "G1", test::TypeIdOf(r.type)));
    WriteFramed(*source, Path("retyped.man"), body);
    ExpectRefusedAtTheOpenAndTheMerge("retyped.man");
  }

  // A team holding a pair among its players, as the program saves it: refused alike.
  CQornDoc doc(&shell_);
  ASSERT_EQ(doc.LoadPlayerDatabase(Path("damaged.tdb"), 0, false), 1);
  CDataBase& db = *doc.GetDatabase();
  CGara* teams = test::AddGara(doc.Meeting(), "TMG", "G1");
  CMemberRef pair = CMemberRef::Adopt(test::NewTeam({db.MemberAt(0), db.MemberAt(1)}, 2));
  for (int t = 0; t < 2; ++t) {
    CMemberRef team = CMemberRef::Adopt(test::NewTeam(
        {t == 0 ? pair.Get() : db.MemberAt(2), db.MemberAt(3 + 2 * t), db.MemberAt(4 + 2 * t)}, 4));
    ASSERT_EQ(teams->AddEntry(team.Get(), -1.0), 1);
  }
  ASSERT_TRUE(doc.OnSaveDocument(Path("pair-in-team.man")));
  test::RecordingPrompter recorder;
  CQornDoc opened(&shell_);
  EXPECT_FALSE(opened.OnOpenDocument(Path("pair-in-team.man")));
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text, kDocCorruptText);
}

// A played result whose side names a pool index beyond the pool (the side's word of a saved file
// damaged) is refused at the open, in every part of every draw, as the entries and the single
// group refuse theirs: read as nobody, the result would lose its player for good at the next save.
class PlayedResultDamageTest : public DamagedDocumentSaveTest {};

TEST_P(PlayedResultDamageTest, ASideBeyondThePoolIsRefusedInEveryDraw) {
  const int kind = GetParam();
  // Where the match is taken: a group, a Top X stage, or anywhere (the knock-out's only draw).
  enum Part { kGroup, kStage, kAnywhere };
  struct Damaged {
    const char* name;
    int formula;
    int topKind;
    bool withoutGroups;
    int entries;
    Part part;
  } cases[] = {
      {"girone unico", kFormulaSingleGroup, 0, false, 5, kGroup},
      {"gironi+eliminatoria, girone", kFormulaCombined, 0, false, 8, kGroup},
      {"eliminatoria diretta", kFormulaKnockOut, 0, false, 6, kAnywhere},
      {"Top 8, girone", kFormulaTopX, 8, false, 16, kGroup},
      {"Top 8, fase", kFormulaTopX, 8, false, 16, kStage},
      {"Top AB, girone", kFormulaTopX, kGaraTopAB, false, 12, kGroup},
      {"Top AB, colonna", kFormulaTopX, kGaraTopAB, false, 12, kStage},
      {"Top A, colonna", kFormulaTopX, kGaraTopAB, true, 12, kStage},
  };
  for (const Damaged& d : cases) {
    SCOPED_TRACE(d.name);
    CQornDoc doc(&shell_);
    ASSERT_EQ(doc.LoadPlayerDatabase(Path("damaged.tdb"), 0, false), 1);
    CGara* gara = test::AddGara(doc.Meeting(), test::TypeOfKind(kind), "G1");
    gara->SetFormula(d.formula, d.topKind, 0);
    gara->SetGroupSize(4);
    gara->SetOption(kGaraConsolation, false);
    gara->SetOption(kGaraNoGroupPhase, d.withoutGroups);
    if (kind == kKindTeams) {
      ASSERT_TRUE(gara->SetTeamFormat(CGaraSquadraCode(0, 0).Pack()));
    }
    ASSERT_EQ(test::EnterKindEntries(gara, *doc.GetDatabase(), kind, d.entries), d.entries);
    ASSERT_EQ(gara->CreateTournament(), 1) << gara->GetMessage();
    ASSERT_EQ(SimulateGaraToEnd(*gara), 1);

    // The first match of the part played by two entrants.
    std::vector<const CTMatch*> matches;
    CTournament* phase = gara->GetTournament();
    if (d.part == kGroup) {
      for (const CTMatch& m : *phase->GetGroupMatches(0)) matches.push_back(&m);
    } else if (d.part == kStage) {
      for (int t = 0; t < phase->GetTopXStageCount(); ++t) {
        for (const CTMatch& m : phase->GetTopXStage(t)->GetMatchVector()) matches.push_back(&m);
      }
    } else {
      MatchNames all;
      all.Extract(&doc.Meeting(), 0);
      matches = all.visited;
    }
    const auto played = std::find_if(matches.begin(), matches.end(), [](const CTMatch* m) {
      return m->GetStatus() >= kMatchFinished && m->GetParticipant(0) != nullptr &&
             !m->GetParticipant(0)->IsPlaceholder() && m->GetParticipant(1) != nullptr &&
             !m->GetParticipant(1)->IsPlaceholder();
    });
    ASSERT_NE(played, matches.end());
    const CTMatch& match = **played;

    // Its record: its number, then the sets won, the sides' outcomes and the sides' indices.
    const std::vector<unsigned char> body = PlainBody(doc);
    const int32_t index = match.GetParticipant(0)->GetSerialIndex();
    size_t record = body.size();
    for (size_t at = TagAt(body, "MCHD"); at < body.size(); at = TagAt(body, "MCHD", at + 4)) {
      if (test::Int32At(body, at + 4) == match.GetNumber() &&
          test::Int32At(body, at + 24) == index) {
        record = at;
        break;
      }
    }
    ASSERT_LT(record, body.size());
    // The side, and for a tie the first side of its first sub-match (the record after it).
    std::vector<size_t> sides = {record + 24};
    if (kind == kKindTeams) sides.push_back(TagAt(body, "MCHD", record + 4) + 24);
    for (size_t side : sides) {
      SCOPED_TRACE(side == record + 24 ? "incontro" : "primo incontro dell'incontro a squadre");
      ASSERT_GE(test::Int32At(body, side), 0);
      std::vector<unsigned char> damaged = body;
      test::PutInt32At(damaged, side, PoolSize(body));
      WriteFramed(doc, Path("beyond.man"), damaged);
      test::RecordingPrompter recorder;
      CQornDoc opened(&shell_);
      EXPECT_FALSE(opened.OnOpenDocument(Path("beyond.man")));
      ASSERT_EQ(recorder.messages.size(), 1u);
      EXPECT_EQ(recorder.messages[0].text, kDocCorruptText);
    }
  }
}

// A group's place and a Top 12 stage's player naming an index beyond the pool are refused at the
// open as a match's side is: read as nobody, the place would lose its player at the next save.
TEST_P(PlayedResultDamageTest, APlaceBeyondThePoolIsRefusedInAGroupAndAStage) {
  const int kind = GetParam();
  for (const char* name : {"girone unico", "Top 12"}) {
    SCOPED_TRACE(name);
    const Case& c = *std::find_if(std::begin(kCases), std::end(kCases),
                                  [name](const Case& k) { return std::string(k.name) == name; });
    std::unique_ptr<CQornDoc> doc = Meeting(c, kind);
    CTournament* phase = doc->Meeting().Gare().GetAll()[0]->GetTournament();
    ASSERT_NE(phase, nullptr);
    const std::vector<unsigned char> body = PlainBody(*doc);
    size_t place = body.size();
    if (c.formula == kFormulaSingleGroup) {
      // The group's first place: after its tag, number, size, score and count.
      place = TagAt(body, "RNDH") + 20;
    } else {
      // The stage's player count and its first two players, as the stage stores them.
      const CSerpentinedMatches* stage = nullptr;
      for (int t = 0; t < phase->GetTopXStageCount() && stage == nullptr; ++t) {
        stage = dynamic_cast<const CSerpentinedMatches*>(phase->GetTopXStage(t));
        if (stage != nullptr && stage->GetPlayerCount() < 2) stage = nullptr;
      }
      ASSERT_NE(stage, nullptr);
      const int32_t stored[] = {stage->GetPlayerCount(), stage->GetPlayer(0)->GetSerialIndex(),
                                stage->GetPlayer(1)->GetSerialIndex()};
      for (size_t at = 0; at + sizeof stored <= body.size(); ++at) {
        if (std::memcmp(body.data() + at, stored, sizeof stored) == 0) {
          place = at + 4;
          break;
        }
      }
    }
    ASSERT_LT(place, body.size());
    ASSERT_GE(test::Int32At(body, place), 0);
    std::vector<unsigned char> damaged = body;
    test::PutInt32At(damaged, place, PoolSize(body));
    WriteFramed(*doc, Path("beyond.man"), damaged);
    test::RecordingPrompter recorder;
    CQornDoc opened(&shell_);
    EXPECT_FALSE(opened.OnOpenDocument(Path("beyond.man")));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, kDocCorruptText);
  }
}

// Pairs of one player and of three in a doubles competition. The program itself makes both
// while entries are taken (a pair that lost a player, or waits for one; a third player entered
// into a pair), and saves and opens them; the formats draw and play a pair of three as any pair.
// A pair of one they cannot play on: the groups' knock-out is never filled, and a Top stage's
// step fails and leaves a meeting that can no longer be saved. The draw refuses it
// (CGara::CreateTournament); a file whose drawn doubles competition still holds one, as when a
// pair is emptied after the draw, is refused at the open and by the merge as damaged.
TEST_F(ProgramSaveTest, ADrawnDoublesCompetitionWithAPairOfOneIsRefusedAtTheOpenAndTheMerge) {
  const Case& combined = *std::find_if(std::begin(kCases), std::end(kCases),
                                       [](const Case& k) { return k.formula == kFormulaCombined; });
  // The competition's pairs of two, but the second of one player and the third of three.
  const auto meeting = [&](bool draw) {
    auto doc = std::make_unique<CQornDoc>(&shell_);
    EXPECT_EQ(doc->LoadPlayerDatabase(Path("damaged.tdb"), 0, false), 1);
    CDataBase& db = *doc->GetDatabase();
    CGara* gara = test::AddGara(doc->Meeting(), "DMN", "G1");
    gara->SetFormula(combined.formula, combined.topKind, combined.count);
    gara->SetGroupSize(4);
    gara->SetOption(kGaraConsolation, false);
    int next = 0;
    for (int e = 0; e < combined.entries; ++e) {
      std::vector<CMember*> players(e == 2 ? 3 : 2);
      for (CMember*& player : players) player = db.MemberAt(next++);
      CMemberRef pair = CMemberRef::Adopt(test::NewTeam(players, 12));
      pair->SetName(StringFormat("Coppia %d", e + 1), "");
      EXPECT_EQ(gara->AddEntry(pair.Get(), -1.0), 1);
    }
    if (draw) {
      EXPECT_EQ(gara->CreateTournament(), 1) << gara->GetMessage();
    }
    auto* second = static_cast<CLeader*>(gara->Entries().GetMember(1));
    EXPECT_TRUE(second->RemoveComponent(second->GetComponent(1), true));
    return doc;
  };
  const auto opensAlike = [&](CQornDoc& doc, const std::string& name) {
    test::RecordingPrompter recorder;
    ASSERT_TRUE(doc.OnSaveDocument(Path(name)));
    CQornDoc opened(&shell_);
    ASSERT_TRUE(opened.OnOpenDocument(Path(name)));
    ASSERT_TRUE(opened.OnSaveDocument(Path("again-" + name)));
    CQornDoc again(&shell_);
    ASSERT_TRUE(again.OnOpenDocument(Path("again-" + name)));
    EXPECT_EQ(PlainBody(again), PlainBody(opened));
    EXPECT_EQ(MatchesOf(again).shown, MatchesOf(opened).shown);
    EXPECT_TRUE(recorder.messages.empty());
  };

  // Not drawn: the program's own entries, opened and saved alike.
  std::unique_ptr<CQornDoc> entries = meeting(false);
  opensAlike(*entries, "entries.man");

  // Drawn, its pair emptied to one player afterwards: refused.
  std::unique_ptr<CQornDoc> drawn = meeting(true);
  ASSERT_NE(drawn->Meeting().Gare().GetAll()[0]->GetTournament(), nullptr);
  ASSERT_TRUE(drawn->OnSaveDocument(Path("pair-of-one.man")));
  ExpectRefusedAtTheOpenAndTheMerge("pair-of-one.man");

  // The pair of three drawn and played to the end: opened and saved alike.
  std::unique_ptr<CQornDoc> three = meeting(false);
  CGara* gara = three->Meeting().Gare().GetAll()[0];
  ASSERT_TRUE(gara->Entries().GetMember(1)->IsLeader());
  static_cast<CLeader*>(gara->Entries().GetMember(1))
      ->AddComponent(three->GetDatabase()->MemberAt(40), 0);
  ASSERT_EQ(gara->CreateTournament(), 1) << gara->GetMessage();
  ASSERT_EQ(SimulateGaraToEnd(*gara), 1);
  EXPECT_TRUE(gara->IsConcluded());
  opensAlike(*three, "pair-of-three.man");
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlayedResultDamageTest, testing::Values(kKindSingles, kKindTeams));

}  // namespace
}  // namespace qorn
