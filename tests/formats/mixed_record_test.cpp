// The record "MXTH" inside a saved document: malformed counts, markers and indexes fail the read
// whole, and damaged documents are refused or read whole and used safely.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/data_extractor.h"
#include "engines/record_bytes_util.h"
#include "formats/mixed_test_util.h"
#include "model/match_export.h"

namespace qorn {
namespace {

using test::MixedSetup;
using test::MixedTest;
using test::TestDocument;

class MixedRecordTest : public MixedTest {
 protected:
  // A competition of 24 with a consolation sheet, its groups played and its knock-out filled.
  std::vector<unsigned char> PlayedDocument(TestDocument& doc) {
    // The default setup draws 24 entrants into six groups of four, and the cases of the first test
    // below rely on those numbers.
    MixedSetup s;
    s.consolation = true;
    CMixedTournament* f = Make(doc, s);
    EXPECT_GE(f->StepForward(), 0);
    PlayAllGroups(*f);
    // The first step forward draws the groups; this one fills the knock-out from their results, so
    // it has to come after every group is played.
    EXPECT_GE(f->StepForward(), 0);
    f->UpdateMatchStatus();
    return Save(doc);
  }
};

TEST_F(MixedRecordTest, MalformedFieldsFailTheReadWhole) {
  TestDocument doc;
  const std::vector<unsigned char> good = PlayedDocument(doc);
  const size_t tag = test::TagOffset(good, "MXTH");
  ASSERT_NE(tag, test::kNoTag);
  // The untouched bytes must load, or the refusals below would prove nothing about the changed
  // field.
  ASSERT_NE(test::LoadBody(good, doc.clubs), nullptr);
  // The record holds a row for each of the 24 group players, not just the 12 who go through. A row
  // takes 12 bytes; the first has its member at 48, its group at 52 and its place at 56.
  const int32_t qualifiers = 24;
  struct Case {
    const char* what;
    size_t offset;
    int32_t value;
  };
  // Offsets count from the tag. With six groups drawn, 7 and 5 miss the true count by one on
  // either side, and 513 is one above the limit of 512.
  const std::vector<Case> cases = {
      {"phase index", 12, 2},
      {"group state", 20, 4},
      {"knock-out state", 24, 2},
      {"group count above 512", 36, 513},
      {"group count against the groups stored", 36, 7},
      {"reduced groups above the group count", 16, 7},
      {"marker without bit 31", 40, 0x7FFFFFFF},
      {"qualifier count above 100002", 44, 100003},
      {"negative qualifier count", 44, -1},
      {"qualifier of an unknown member", 48, 999999},
      {"qualifier in group 0", 52, 0},
      {"qualifier in group 7", 52, 7},
      {"qualifier place 13", 56, 13},
      {"stored groups above 512", 48 + 12 * qualifiers, 513},
      {"stored groups against the count", 48 + 12 * qualifiers, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> bytes = good;
    test::Put32(bytes, tag + c.offset, c.value);
    int step = 0;
    EXPECT_EQ(test::LoadBody(bytes, doc.clubs, &step), nullptr);
    // Each case must stop at the same load step, so a failure elsewhere in the document cannot
    // pass for the expected one.
    EXPECT_EQ(step, 3);
  }
  // The stored groups' count sits right before the first group record.
  EXPECT_EQ(test::TagOffset(good, "RNDH", tag), tag + 52 + 12 * qualifiers);
}

TEST_F(MixedRecordTest, DamagedDocumentsAreRefusedOrReadWhole) {
  TestDocument doc;
  const std::vector<unsigned char> good = PlayedDocument(doc);
  const size_t format = test::TagOffset(good, "GSTU");
  ASSERT_NE(format, test::kNoTag);
  std::mt19937 rng(20261214);
  int refused = 0;
  for (int round = 0; round < 160; ++round) {
    std::vector<unsigned char> bytes = good;
    // One round in five damages from the first byte; the others start at the tag found above.
    const size_t from = round % 5 == 0 ? 0 : format;
    test::DamageBytes(bytes, from, round % 4 == 0, 3, rng);
    std::unique_ptr<TestDocument> loaded;
    try {
      loaded = test::LoadBody(bytes, doc.clubs);
    } catch (const std::exception&) {
      loaded.reset();
    }
    if (loaded == nullptr) {
      ++refused;
      continue;
    }
    CDataExtractor walk;
    walk.Extract(&loaded->Meeting(), 1);
    // A damaged document can load without a mixed format, and is then only walked and saved.
    if (CMixedTournament* back = FormatOf(*loaded)) {
      back->UpdateMatchStatus();
      back->GetGroupsStatus();
      back->Simulate(nullptr);
      CPlacementList placings;
      back->GetFinalPlacings(placings);
      std::string text;
      CExportMatch record;
      back->ExportResults(text, &record);
    }
    test::MemoryStream out;
    test::SaveBody(*loaded, out);
  }
  // Guards against damage so mild that nearly every document loads and the refusals go untested.
  EXPECT_GT(refused, 60);
}

}  // namespace
}  // namespace qorn
