// Damaged copies of a document the program saved itself, a Top AB competition after its groups:
// each numeric field of a match, an entry and a stage placeholder record pushed to its edges.
// Every copy is refused at the open as corrupt, or opens into a document whose save opens again
// and whose next save gives the same bytes (open, save, open, save): nothing that opens drifts
// from one save to the next. A match status the program does not know is always refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/qorn_doc_test_util.h"
#include "engines/engines_registry.h"
#include "engines/engines_state.h"
#include "engines/factory_test_util.h"
#include "engines/round.h"
#include "formats/formats_registry.h"
#include "formats/topx_tournament.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament_factory.h"

namespace qorn::test {
namespace {

// One damage: the bytes at offset (width 1, 2 or 4) take value.
struct Damage {
  std::string what;
  size_t offset = 0;
  int width = 4;
  int64_t value = 0;
};

class TopABDocumentDamageTest : public QornDocTest {
 protected:
  void SetUp() override {
    QornDocTest::SetUp();
    ResetEnginesState();
    WithdrawAllFormats();
    RegisterEngineServices();
    RegisterFormatServices();
    CPRNG::GetInstance()->Seed("topab damage", 12);
  }
  void TearDown() override {
    WithdrawAllFormats();
    ResetEnginesState();
    QornDocTest::TearDown();
  }

  // A Top AB of 16 database players after its four groups, the stage entered and its first
  // playable match decided.
  std::unique_ptr<CQornDoc> TopABDocument() {
    WriteDatabaseFile(Path("ab.tdb"), 16);
    auto doc = std::make_unique<CQornDoc>(&shell_);
    EXPECT_EQ(doc->LoadPlayerDatabase(Path("ab.tdb"), 0, false), 1);
    CGara* gara = AddGara(doc->Meeting(), "SMN", "AB");
    gara->SetFormula(kFormulaTopX, 171, 0);
    gara->SetGroupSize(4);
    gara->SetThirdPlaceMatch(0);
    gara->SetOptionFlags(gara->GetOptionFlags() & ~(kGaraConsolation | kGaraNoGroupPhase));
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(gara->AddEntry(doc->GetDatabase()->MemberAt(i), -1.0), 1);
    EXPECT_GE(gara->CreateTournament(), 1) << gara->GetMessage();
    auto* f = dynamic_cast<CTopXTournament*>(gara->GetTournament());
    EXPECT_NE(f, nullptr);
    if (f == nullptr) return doc;
    EXPECT_GE(f->StepForward(), 0) << f->GetErrorText();
    for (int g = 0; g < f->GetGroupCount(); ++g) {
      CRound* group = f->GroupAt(g);
      group->SimulateMatches();
      group->TallyResults();
      group->ComputeStandings();
    }
    f->GetGroupsStatus();
    EXPECT_EQ(f->StepForward(), 1) << f->GetErrorText();
    EXPECT_EQ(f->GetCurrentPhase(), 3);
    return doc;
  }

  // Opens path into a new document: null, with the message checked, when it is refused.
  std::unique_ptr<CQornDoc> Open(const std::string& path, const std::string& what) {
    auto doc = std::make_unique<CQornDoc>(&shell_);
    doc->CreateEmptyDatabase();
    RecordingPrompter recorder;
    if (doc->OnOpenDocument(path)) return doc;
    EXPECT_FALSE(recorder.messages.empty()) << what;
    if (!recorder.messages.empty()) {
      EXPECT_EQ(recorder.messages.back().text, kDocCorruptText) << what;
    }
    return nullptr;
  }

  // Open, save, open, save: refused at the first open, or its save opens and saves into the same
  // bytes. True when the copy opened.
  bool RoundTrips(CQornDoc& source, const std::vector<unsigned char>& body,
                  const std::string& what) {
    WriteFramed(source, Path("damaged.man"), body);
    std::unique_ptr<CQornDoc> first = Open(Path("damaged.man"), what);
    if (first == nullptr) return false;
    // The saves write the body a save writes, framed without the folder's syncs.
    std::vector<unsigned char> firstBody;
    EXPECT_NO_THROW(firstBody = PlainBody(*first)) << what;
    WriteFramed(source, Path("first.man"), firstBody);
    std::unique_ptr<CQornDoc> second = Open(Path("first.man"), what + ", saved once");
    if (second == nullptr) {
      ADD_FAILURE() << what << ": opens, but its save is refused";
      return true;
    }
    EXPECT_EQ(PlainBody(*second), firstBody) << what << ": its save changes at the next open";
    return true;
  }

  static size_t Find(const std::vector<unsigned char>& body, const std::string& text,
                     size_t from = 0) {
    for (size_t i = from; i + text.size() <= body.size(); ++i) {
      if (std::equal(text.begin(), text.end(), body.begin() + static_cast<std::ptrdiff_t>(i)))
        return i;
    }
    return std::string::npos;
  }

  static std::vector<unsigned char> Damaged(const std::vector<unsigned char>& body,
                                            const Damage& d) {
    std::vector<unsigned char> out = body;
    for (int b = 0; b < d.width; ++b) {
      out[d.offset + static_cast<size_t>(b)] =
          static_cast<unsigned char>(static_cast<uint64_t>(d.value) >> (8 * b));
    }
    return out;
  }
};

// The edges of a 32-bit field: the small values the readers take as codes, the ends of the type
// and the bound of the stored numbers the program counts on from, each side of it.
const int64_t kWordEdges[] = {0,
                              1,
                              -1,
                              2,
                              3,
                              255,
                              kMaxStoredMatchNumber,
                              kMaxStoredMatchNumber + 1,
                              1073741000,
                              1 << 30,
                              (1 << 30) + 1,
                              1073741843,
                              INT32_MAX,
                              INT32_MIN};
const int64_t kByteEdges[] = {0, 1, 2, 3, 127, 128, 255};

void AddWords(std::vector<Damage>& out, const std::string& record, size_t at,
              const std::vector<std::string>& fields) {
  for (size_t f = 0; f < fields.size(); ++f) {
    if (fields[f].empty()) continue;
    for (int64_t v : kWordEdges) {
      out.push_back({record + " " + fields[f] + " = " + std::to_string(v), at + 4 * f, 4, v});
    }
  }
}

TEST_F(TopABDocumentDamageTest, EveryCopyIsRefusedOrSavesIntoTheSameBytes) {
  std::unique_ptr<CQornDoc> source = TopABDocument();
  ASSERT_FALSE(HasFailure());
  const std::vector<unsigned char> body = PlainBody(*source);
  ASSERT_TRUE(RoundTrips(*source, body, "undamaged"));

  // The stage's first placeholder side in match order, the first of its column's record.
  CTopXTournament* f =
      dynamic_cast<CTopXTournament*>(source->Meeting().Gare().GetAt(0)->GetTournament());
  ASSERT_NE(f, nullptr);
  std::string name;
  int holder = -1;
  for (int s = 0; s < f->GetPlay()->GetStageCount() && name.empty(); ++s) {
    for (int i = 0; i < f->GetPlay()->GetStageMatchCount(s) && name.empty(); ++i) {
      const CTMatch* m = f->GetPlay()->GetStageMatch(s, i);
      for (int side = 0; side < 2 && name.empty(); ++side) {
        const CMember* p = m->GetParticipant(side);
        if (p != nullptr && p->IsPlaceholder()) {
          name = p->GetSurname();
          holder = i;
        }
      }
    }
  }
  ASSERT_FALSE(name.empty());
  const size_t stage = Find(body, "TOPX");
  ASSERT_NE(stage, std::string::npos);
  std::string stored = {static_cast<char>(name.size()), '\0'};
  stored += name;
  stored += '\0';
  const size_t text = Find(body, stored, stage);
  ASSERT_NE(text, std::string::npos) << name;
  // The column's count comes just before the first placeholder's kind.
  ASSERT_GT(Int32At(body, text - 8), 0);
  ASSERT_LT(Int32At(body, text - 8), 64);
  // The column's matches follow its placeholders.
  size_t held = text;
  for (int i = 0; i <= holder && held != std::string::npos; ++i)
    held = Find(body, "MCHD", held + 1);
  ASSERT_NE(held, std::string::npos);

  std::vector<Damage> damages;
  // A group match (the first match record), the stage's first and the one that holds the
  // placeholder: the leading words of the record (number, sets won, outcomes, sides, round),
  // the validated byte, the winner, the sets to win, the game kind, status, group position and
  // live flags.
  const std::pair<std::string, size_t> matches[] = {{"group match", Find(body, "MCHD")},
                                                    {"stage match", Find(body, "MCHD", stage)},
                                                    {"placeholder's match", held}};
  for (const auto& [what, at] : matches) {
    ASSERT_NE(at, std::string::npos) << what;
    AddWords(damages, what, at + 4,
             {"number", "sets won 0", "sets won 1", "outcome 0", "outcome 1", "side 0", "side 1",
              "round"});
    for (int64_t v : kByteEdges) {
      damages.push_back({what + " validated = " + std::to_string(v), at + 36, 1, v});
    }
    AddWords(damages, what, at + 37,
             {"winner", "", "sets to win", "game kind", "status", "group position", "live flags"});
  }
  // The first entry: its member index, kind, placeholder number, fee and flags.
  const size_t entries = Find(body, "ISHD");
  ASSERT_NE(entries, std::string::npos);
  const size_t entry = entries + 8;
  AddWords(damages, "entry", entry, {"member"});
  for (int64_t v : kByteEdges) {
    damages.push_back({"entry kind = " + std::to_string(v), entry + 4, 1, v});
  }
  AddWords(damages, "entry", entry + 5, {"placeholder number", "fee", "flags"});
  // The placeholder record: the column's count, the kind, the name's length and a byte of the
  // name, alone and with a status of its match that no status has.
  AddWords(damages, "placeholder", text - 8, {"count", "kind"});
  for (int64_t v :
       {0, 1, static_cast<int>(name.size()) - 1, static_cast<int>(name.size()) + 1, 0xFFFF}) {
    damages.push_back({"placeholder name length = " + std::to_string(v), text, 2, v});
  }
  for (int64_t v : {0, 1, 0x7F, 0x80, 0xFF}) {
    damages.push_back({"placeholder name byte = " + std::to_string(v), text + 3, 1, v});
  }

  int opened = 0;
  for (const Damage& d : damages) {
    const bool opens = RoundTrips(*source, Damaged(body, d), d.what);
    if (opens) ++opened;
    // A match status the program does not know is refused, even where the copy would save into
    // the same bytes.
    if (d.what.find(" status = ") != std::string::npos &&
        (d.value < kMatchNotPlayable || d.value > kMatchCompleted)) {
      EXPECT_FALSE(opens) << d.what;
    }
  }
  for (int64_t code : {-1, 6, 7, 255}) {
    const Damage nameByte{"", text + 3, 1, 'x'};
    const Damage status{"", held + 53, 4, code};
    EXPECT_FALSE(
        RoundTrips(*source, Damaged(Damaged(body, nameByte), status),
                   "placeholder name byte and its match's status = " + std::to_string(code)));
  }
  // Much damage lands where nothing tells it from a sound value (a fee, a group position).
  EXPECT_GT(opened, 0);
  EXPECT_LT(opened, static_cast<int>(damages.size()));
}

}  // namespace
}  // namespace qorn::test
