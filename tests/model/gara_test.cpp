// One competition: defaults, flags, status, formula, names, copies and comparisons, the property
// list and the stored record "GARA" in every document format, with the phase object made again
// through the format factory.
#include "model/gara.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "foundation/dates.h"
#include "model/gara_test_util.h"
#include "model/member_ref.h"
#include "model/memory_stream.h"
#include "model/refertino.h"
#include "model/team_formats.h"
#include "model/tournament.h"

namespace qorn::test {
namespace {

// A competition record written field by field for a given document format, as older programs
// wrote it; the sub-records are an empty archive, an empty entry list and an optional "GSTU".
struct GaraImage {
  // The field values differ from what the reader falls back to when a field is absent: minutes is
  // 25 against a default of 30, setsIndex 2 against 1, qualifiers 3 against 2. A reader that
  // skipped a stored field, or took one that its format does not have, would therefore show a
  // wrong number.
  int32_t topXOption = 3;
  int32_t optionFlags = 0x10 | kGaraConsolation;
  int32_t teamFormat = 0;
  int32_t drawFlags = 1;
  int32_t thirdPlace = 0;
  uint8_t clubPoints = 0;
  int32_t id = 17;
  std::string name = "Singolare";
  int32_t dayNumber = 0;
  int32_t storedType = 0;  // a type id, or an index of the old numbering before 0x4001D
  // The reader accepts 0xF8 here; the malformed cases set 0xF7 and expect -1.
  uint8_t marker = 0xF8;
  std::string sigla = "S5";
  double fee = 7.5;
  int32_t formula = kFormulaCombined;
  int32_t seedCount = 2;
  int32_t groupSize = 5;
  int32_t qualifiers = 3;
  int32_t flexible = 4;
  std::string notes = "note";
  int32_t setsIndex = 2;
  int32_t minutes = 25;
  int32_t distribution = 3;
  // Encode writes just this count and no archive records after it, so a value above zero promises
  // records that do not follow. The malformed cases use 1 and 10001 for this.
  int32_t archiveCount = 0;
  std::vector<int32_t> prerequisites;
  std::vector<int32_t> dependents;
  int32_t preQualified = 6;
  int32_t topKind = 0;
  // -2 is the accepted value. It is stored just for Top kind 171 with at least one pre-qualified
  // entrant; elsewhere it has no effect on the bytes.
  int32_t topABMarker = -2;
  uint32_t notify = 5;
  // -1 stands for a competition without a phase object, and the record then ends right after this
  // code. A code of 0 or more makes Encode append a "GSTU" record.
  int32_t formatCode = -1;

  // The record carries no field names or lengths, so the order of the writes is the format. Each
  // gate compares the version with the first one that has the field, and an older image simply
  // closes the gap: the next field moves up by the missing bytes.
  std::vector<unsigned char> Encode(int32_t version) const {
    MemoryStream s;
    s.WriteTag("GARA");
    // The three later additions stand in front of the old fields, right behind the tag. In a
    // current record the team format therefore begins at byte 12: 4 bytes of tag, 4 of Top X
    // option, 4 of option flags.
    if (version >= kGaraVersionTopXOption) s.WriteInt32(topXOption);
    if (version >= kGaraVersionOptionFlags) s.WriteInt32(optionFlags);
    if (version >= kGaraVersionTeamFormat) s.WriteInt32(teamFormat);
    s.WriteInt32(drawFlags);
    s.WriteInt32(thirdPlace);
    s.WriteInt8(clubPoints);
    s.WriteInt32(id);
    s.WriteString(name);
    s.WriteInt32(dayNumber);
    s.WriteInt32(storedType);
    // The marker came with the type ids, so its gate is also the one that decides whether
    // storedType is read as an id or as an old index.
    if (version >= kGaraVersionTypeIds) s.WriteInt8(marker);
    s.WriteString(sigla);
    // The fee is stored as the 8 raw bytes of the double, so an image can carry NaN or 1e300,
    // which the malformed cases rely on.
    s.Write(&fee, 8);
    s.WriteInt32(formula);
    s.WriteInt32(seedCount);
    s.WriteInt32(groupSize);
    if (version >= kGaraVersionQualifiers) s.WriteInt32(qualifiers);
    if (version >= kGaraVersionFlexibleGroups) s.WriteInt32(flexible);
    s.WriteString(notes);
    if (version >= kGaraVersionMatchDefaults) {
      s.WriteInt32(setsIndex);
      s.WriteInt32(minutes);
    }
    if (version >= kGaraVersionDistribution) s.WriteInt32(distribution);
    s.WriteInt32(archiveCount);
    // Both link lists share one layout, a count followed by the indexes, and the prerequisites
    // come first. An empty list still takes 4 bytes for its zero count.
    for (const auto* list : {&prerequisites, &dependents}) {
      s.WriteInt32(static_cast<int32_t>(list->size()));
      for (int32_t i : *list) s.WriteInt32(i);
    }
    // This is the empty entry list: its tag, a count of zero and the end marker.
    s.WriteTag("ISHD");
    s.WriteInt32(0);
    s.WriteEndMarker();
    if (version >= kGaraVersionTopKind) {
      s.WriteInt32(preQualified);
      s.WriteInt32(topKind);
      // The marker depends on two values written just before it, so the reader must know both
      // before it can tell whether 4 more bytes follow. With 171 and a count of 0 there is no
      // marker.
      if (topKind == 171 && preQualified > 0) s.WriteInt32(topABMarker);
    }
    if (version >= kNotifyFlagsVersion) s.WriteInt32(static_cast<int32_t>(notify));
    s.WriteInt32(formatCode);
    // Between these two versions the pre-qualified count stood behind the format code, and just
    // for format 0. The upper bound excludes the versions that write it before the notify flags,
    // so the count appears at most once in a record.
    if (formatCode == 0 && version >= kGaraVersionMatchDefaults && version < kGaraVersionTopKind) {
      s.WriteInt32(preQualified);
    }
    if (formatCode != -1) {
      // "GSTU" of a format without entrants.
      s.WriteTag("GSTU");
      // The initialiser fills the first three bytes and the language sets the other 17 to zero, so
      // the whole 20-byte id is defined.
      const unsigned char id[20] = {1, 2, 3};
      s.Write(id, 20);
      s.WriteInt8(1);
      s.WriteInt32(0);
      s.WriteInt32(1);
      if (version >= kTournamentOptionFlagsVersion) s.WriteInt32(0);
      s.WriteInt32(0);
      s.WriteEndMarker();
    }
    return s.Bytes();
  }
};

// The tests below need both directions of the stored record, so the fixture wraps the byte buffer
// and leaves the result codes of the reader visible to each test.
class GaraRecordTest : public GaraTest {
 protected:
  // The result is passed on unchanged: 1 for a record that was read, 0 for a wrong tag, -1 for a
  // damaged or refused one. The bytes go into a new stream on each call, so reading starts at the
  // beginning even when the same vector is used again.
  static int Read(CGara& gara, const std::vector<unsigned char>& bytes, const GaraPool& pool,
                  int32_t version = kCurrentGaraVersion) {
    MemoryStream s(bytes);
    return gara.ReadChunk(s, pool, version);
  }
  // A non-fatal check is used because the fatal ASSERT macros of the test library need a function
  // returning void. With no positions given, the links are written with the indexes they already
  // hold, as the end of the round trip shows.
  static std::vector<unsigned char> Write(const CGara& gara, const GaraPool& pool,
                                          const GaraLinkPosition& positions = {}) {
    MemoryStream s;
    EXPECT_EQ(gara.WriteChunk(s, pool, positions), 1);
    return s.Bytes();
  }
};

std::vector<std::string> Labels(const CPropertyList& list) {
  std::vector<std::string> out;
  for (const CPropertyLine& line : list) out.push_back(line.label);
  return out;
}

std::string ValueOf(const CPropertyList& list, const std::string& label) {
  for (const CPropertyLine& line : list) {
    if (line.label == label) return line.value;
  }
  return "<none>";
}

// ---------------------------------------------------------------------------------------------
// Defaults, preferences and flags

// The formula codes are stored in the meeting file and exchanged with peers: they keep their
// numbers. This is the one place where they are written besides their definitions.
TEST(GaraFormula, CodesKeepTheirNumbers) {
  EXPECT_EQ(kFormulaCombined, 0);
  EXPECT_EQ(kFormulaSingleGroup, 1);
  EXPECT_EQ(kFormulaKnockOut, 2);
  EXPECT_EQ(kFormulaTopX, 3);
}

TEST_F(GaraTest, NewCompetitionDefaults) {
  CGara g(TypeId("SMN"));
  // 16 is 0x10. The placement mode sits in the bits 0x30, so this gives mode 1, and the clear bit
  // 0x4 means valid for medals, since that bit is stored inverted. Both are checked further down.
  EXPECT_EQ(g.GetOptionFlags(), 16);
  EXPECT_EQ(g.GetGroupSize(), 4);
  EXPECT_EQ(g.GetQualifiersPerGroup(), 2);
  EXPECT_EQ(g.GetThirdPlaceMatch(), 1);
  EXPECT_EQ(g.GetClubPoints(), 1);
  // -1 marks an id that has not been given yet; the dependency level starts the same way.
  EXPECT_EQ(g.GetId(), -1);
  EXPECT_EQ(g.GetDependencyLevel(), -1);
  EXPECT_EQ(g.GetTopXOption(), 1);
  EXPECT_EQ(g.GetTopKind(), 0);
  EXPECT_EQ(g.GetFlexibleGroupCount(), 0);
  EXPECT_EQ(g.GetTeamFormat(), 0);
  EXPECT_EQ(g.GetDrawFlags(), 0);
  EXPECT_EQ(g.GetDefaultFee(), 0.0);
  EXPECT_EQ(g.GetDayNumber(), 0);
  EXPECT_EQ(g.GetDateText(), "");
  EXPECT_EQ(g.GetStatus(), 0);
  EXPECT_EQ(g.GetStatusText(), "fase iscrizioni");
  EXPECT_EQ(g.GetMessage(), std::string());
  EXPECT_EQ(g.NotifyFlags().GetValue(), 1u);
  EXPECT_EQ(g.GetTournament(), nullptr);
  EXPECT_EQ(g.GetOwner(), nullptr);
  // Both variables start at -1, outside the valid ranges, so the expected 1 and 30 can come from
  // nowhere but the call.
  int sets = -1;
  int minutes = -1;
  EXPECT_EQ(g.GetScheduleDefaults(&sets, &minutes), 1);
  EXPECT_EQ(sets, 1);
  EXPECT_EQ(minutes, 30);
  EXPECT_EQ(g.GetDistributionMode(), 0);
  EXPECT_EQ(g.GetPlacementMode(), 1);
  EXPECT_TRUE(g.IsValidForMedals());
  EXPECT_FALSE(g.IsPublished());
}

TEST_F(GaraTest, NewCompetitionsTakeThePreferences) {
  EXPECT_TRUE(SetNewGaraSetsIndex(0));
  EXPECT_TRUE(SetNewGaraMatchMinutes(45));
  EXPECT_TRUE(SetNewGaraDistributionMode(2));
  // Values outside their ranges are refused and change nothing.
  EXPECT_FALSE(SetNewGaraSetsIndex(3));
  // The sets index runs from 0 to 2 and the distribution mode from 0 to 3, so 3, -1 and 4 lie just
  // outside. For the minutes the limit itself is allowed and one more is refused.
  EXPECT_FALSE(SetNewGaraSetsIndex(-1));
  EXPECT_FALSE(SetNewGaraMatchMinutes(-1));
  EXPECT_FALSE(SetNewGaraMatchMinutes(kMaxGaraMatchMinutes + 1));
  EXPECT_FALSE(SetNewGaraDistributionMode(4));
  // The competition is made after the refused calls, so its values prove two things at once: the
  // constructor takes the preferences, and a refusal left the earlier 0, 45 and 2 in place.
  CGara g;
  int sets = -1;
  int minutes = -1;
  g.GetScheduleDefaults(&sets, &minutes);
  EXPECT_EQ(sets, 0);
  EXPECT_EQ(minutes, 45);
  EXPECT_EQ(g.GetDistributionMode(), 2);
  // The preferences belong to the process and not to a competition. Without a reset they would
  // carry over into each competition made later.
  ResetGaraProcessValues();
  EXPECT_EQ(NewGaraSetsIndex(), 1);
  EXPECT_EQ(NewGaraMatchMinutes(), 30);
  EXPECT_EQ(NewGaraDistributionMode(), 0);
}

TEST_F(GaraTest, OptionAndDrawFlags) {
  CGara g;
  g.SetPublished(true);
  // The published bit 0x1 joins the 0x10 that a new competition already has, giving 0x11.
  EXPECT_EQ(g.GetOptionFlags(), 0x11);
  EXPECT_TRUE(g.IsPublished());
  // The bit has the opposite sense of the method: 0x4 set means not valid for medals. A record
  // with the bit clear therefore counts as valid.
  g.SetValidForMedals(false);
  EXPECT_EQ(g.GetOptionFlags() & 0x4, 0x4);
  EXPECT_FALSE(g.IsValidForMedals());
  g.SetValidForMedals(true);
  EXPECT_EQ(g.GetOptionFlags() & 0x4, 0);
  g.SetTtxMatches(true);
  EXPECT_TRUE(g.UsesTtxMatches());
  EXPECT_EQ(g.GetOptionFlags() & 0x800, 0x800);
  // SetOptionFlags replaces the whole word, including the 0x800 just set. The mode is taken from
  // two bits: 0x30 gives 3 and 0x20 gives 2, and the 0x1 beside it must not leak into the result.
  g.SetOptionFlags(0x30);
  EXPECT_EQ(g.GetPlacementMode(), 3);
  g.SetOptionFlags(0x20 | 0x1);
  EXPECT_EQ(g.GetPlacementMode(), 2);

  // No draw means that the draw flags are zero as a whole, so setting the bit for the next phase,
  // value 2, is enough to make this false.
  EXPECT_TRUE(g.HasNoDraw());
  g.SetNextPhaseCreated(true);
  EXPECT_EQ(g.GetDrawFlags(), 2);
  EXPECT_TRUE(g.IsNextPhaseCreated());
  EXPECT_FALSE(g.HasNoDraw());
  // Starting from 3 shows that clearing the bit 2 leaves the bit 1 alone: 3 becomes 1.
  g.SetDrawFlags(3);
  g.SetNextPhaseCreated(false);
  EXPECT_EQ(g.GetDrawFlags(), 1);
}

TEST_F(GaraTest, MessageBufferHoldsAtMost1023Bytes) {
  CGara g;
  g.SetMessage("numero minimo di iscritti: %d", 6);
  EXPECT_STREQ(g.GetMessage(), "numero minimo di iscritti: 6");
  const std::string longText(5000, 'x');
  // The text goes in as an argument of "%s", so it is not read as a format itself. Of its 5000
  // characters kGaraMessageSize - 1 are kept, the last byte of the buffer being needed for the
  // terminator.
  g.SetMessage("%s", longText.c_str());
  EXPECT_EQ(std::string(g.GetMessage()), longText.substr(0, kGaraMessageSize - 1));
  g.ClearMessage();
  EXPECT_STREQ(g.GetMessage(), "");
}

TEST_F(GaraTest, ScheduleDefaultsAreCheckedAndReachThePhaseObject) {
  CGara g;
  RecordingTournament* t = Attach(g, 1);
  // The values are kept in the competition and handed on to the attached phase object in the same
  // call, so the two agree without a further step.
  EXPECT_EQ(g.SetScheduleDefaults(2, 40), 1);
  EXPECT_EQ(t->GetDefaultSetsIndex(), 2);
  EXPECT_EQ(t->GetDefaultMatchMinutes(), 40);
  // Each refused call has one good and one bad argument. Reading back 2 and 40 afterwards shows
  // that both are checked before either is stored, so the good half is not kept.
  EXPECT_EQ(g.SetScheduleDefaults(3, 40), 0);
  EXPECT_EQ(g.SetScheduleDefaults(0, -5), 0);
  EXPECT_EQ(g.SetScheduleDefaults(0, kMaxGaraMatchMinutes + 1), 0);
  int sets = -1;
  int minutes = -1;
  g.GetScheduleDefaults(&sets, &minutes);
  EXPECT_EQ(sets, 2);
  EXPECT_EQ(minutes, 40);
  // The upper limit belongs to the range.
  EXPECT_EQ(g.SetScheduleDefaults(0, kMaxGaraMatchMinutes), 1);
}

TEST_F(GaraTest, DefaultFeeIsKeptToTheCent) {
  CGara g;
  // The fee is rounded to the nearest cent, not cut: 7.499999 becomes 750 cents, and 12.345678
  // becomes 1235 cents, or 12.35.
  EXPECT_TRUE(g.SetDefaultFee(7.499999));
  EXPECT_EQ(g.GetDefaultFee(), 7.5);
  EXPECT_TRUE(g.SetDefaultFee(12.345678));
  EXPECT_EQ(g.GetDefaultFee(), 12.35);
  // 0.29 has no exact binary form, and 0.29 * 100 comes out slightly below 29. Cutting off the
  // fraction would store 0.28.
  EXPECT_TRUE(g.SetDefaultFee(0.29));
  EXPECT_EQ(g.GetDefaultFee(), 0.29);
  // Values that cannot be counted in cents are refused and leave the last good fee, 0.29, in
  // place.
  EXPECT_FALSE(g.SetDefaultFee(std::nan("")));
  EXPECT_FALSE(g.SetDefaultFee(std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(g.SetDefaultFee(1e300));
  EXPECT_EQ(g.GetDefaultFee(), 0.29);
}

TEST_F(GaraTest, TeamFormatOnlyForTeamEventsAndValidCodes) {
  CGara singles(TypeId("SMN"));
  // A competition for single players accepts just code 0, which means no team format; clearing it
  // succeeds because 0 is already right for it.
  EXPECT_FALSE(singles.SetTeamFormat(CGaraSquadraCode(1, 0).Pack()));
  EXPECT_TRUE(singles.SetTeamFormat(0));
  EXPECT_TRUE(singles.ClearTeamFormat());

  const GaraTypeRecord* teamType = nullptr;
  std::vector<int> ids;
  // The team type is searched for by its kind, 3, so the test does not depend on the id of one
  // particular type.
  for (int id : CGaraTypeTable::Instance()->GetSortedList(ids)) {
    const GaraTypeRecord* r = FindGaraType(id);
    if (r->kind == 3) {
      teamType = r;
      break;
    }
  }
  // The next line dereferences the pointer, so the test has to stop here if the table has no team
  // type.
  ASSERT_NE(teamType, nullptr);
  CGara team(teamType->id);
  EXPECT_TRUE(team.SetTeamFormat(CGaraSquadraCode(2, 1).Pack()));
  // The low 16 bits hold the format number plus one and the high bits the variant: (2, 1) gives 3
  // + 1 * 65536 = 65539. The added one leaves 0 free to mean that no format was chosen.
  EXPECT_EQ(team.GetTeamFormat(), 65539);
  EXPECT_FALSE(team.SetTeamFormat(CGaraSquadraCode(0, 3).Pack()));  // no such variant
  EXPECT_FALSE(team.SetTeamFormat(7));                              // no such format
  EXPECT_EQ(team.GetTeamFormat(), 65539);
  // A team event cannot be left without a format: clearing is refused and the chosen code stays.
  EXPECT_FALSE(team.ClearTeamFormat());
  EXPECT_EQ(team.GetTeamFormat(), 65539);

  // A type id missing from the table gives a null type and -1 for kind and sex. The competition
  // can still be made, but a team format is refused since it is not known to be a team event.
  CGara unknown(-1);
  EXPECT_EQ(unknown.GetType(), nullptr);
  EXPECT_EQ(unknown.GetKind(), -1);
  EXPECT_EQ(unknown.GetSex(), -1);
  EXPECT_FALSE(unknown.SetTeamFormat(1));
}

TEST_F(GaraTest, NamesAndDates) {
  CGara g;
  g.SetSigla("TS");
  g.SetName("Singolare");
  EXPECT_EQ(g.GetFullName(), "TS: Singolare");

  EXPECT_EQ(g.GetDateText(true), "");
  // The text is read day first and may leave out leading zeros; it is stored padded, so "5/3/2024"
  // comes back as "05/03/2024".
  EXPECT_EQ(g.SetDate("5/3/2024"), 1);
  EXPECT_EQ(g.GetDateText(), "05/03/2024");
  EXPECT_EQ(g.GetDateText(true), "2024-03-05");
  // DateToDay takes the month before the day, unlike the text: 3, 5 here is the fifth of March.
  EXPECT_EQ(g.GetDayNumber(), DateToDay(3, 5, 2024));
  // The date must exist in the calendar as well as have the right form. Both refusals keep the
  // earlier date.
  EXPECT_EQ(g.SetDate("31/02/2024"), 0);
  EXPECT_EQ(g.SetDate("domani"), 0);
  EXPECT_EQ(g.GetDateText(), "05/03/2024");
}

// ---------------------------------------------------------------------------------------------
// Status, formula and names

TEST_F(GaraTest, StatusFollowsThePhaseObject) {
  CGara g;
  RecordingTournament* t = Attach(g, 0);
  EXPECT_EQ(t->GetCompetition(), &g);
  // Phases 0 to 3 are passed on as the status. Values on either side, 7 and -1 here, become status
  // 5, so a phase number that is not known still gives a text.
  const struct {
    int phase;
    int status;
    const char* text;
  } kCases[] = {{0, 0, "fase iscrizioni"}, {1, 1, "fase giorni"}, {2, 2, "fase eliminatoria"},
                {3, 3, "fase top_x alta"}, {7, 5, "sconosciuto"}, {-1, 5, "sconosciuto"}};
  for (const auto& c : kCases) {
    // The status is asked again after each change of the phase and follows at once, so the
    // competition keeps no copy that could go stale.
    t->phase = c.phase;
    EXPECT_EQ(g.GetStatus(), c.status) << c.phase;
    EXPECT_EQ(g.GetStatusText(), c.text) << c.phase;
  }
  t->phase = 2;
  EXPECT_EQ(g.GetCurrentPhase(), 2);
  EXPECT_TRUE(g.HasStarted());

  // The answer is prepared before a new phase object is attached in place of the first. A
  // concluded competition has status 4, which comes from IsConcluded and not from the phase
  // number.
  NextFormatAnswers().concluded = true;
  Attach(g, 2);
  EXPECT_TRUE(g.IsConcluded());
  EXPECT_EQ(g.GetStatus(), 4);
  EXPECT_EQ(g.GetStatusText(), "terminata");
  EXPECT_EQ(CGara::StatusText(6), "sconosciuto");

  // Without a phase object each of these questions has the answer no, so callers need not test for
  // one first.
  g.SetTournament(nullptr);
  EXPECT_FALSE(g.IsConcluded());
  EXPECT_FALSE(g.HasStarted());
  EXPECT_FALSE(g.IsFirstStageComplete());
  EXPECT_FALSE(g.IsOpeningRoundDecided());
}

TEST_F(GaraTest, FormulaSetters) {
  const struct {
    // The first three columns are the arguments; the others are the result and the state
    // afterwards. The meaning of the count depends on the formula, so the same argument lands in a
    // different field from case to case.
    int formula, topKind, count;
    int result, wantFormula, wantTopKind, wantCount, wantPreQualified, wantSeeds;
  } kCases[] = {
      // formula 0: the count is the pre-qualified count
      {0, 8, 6, 2, 0, 0, 6, 6, 9},
      // formula 3: the places the Top kind requires
      {3, 4, 5, 1, 3, 4, 0, 0, 9},
      {3, 8, 5, 1, 3, 8, 0, 0, 9},
      {3, 12, 0, 1, 3, 12, 8, 8, 9},
      {3, 171, 4, 1, 3, 171, 4, 4, 9},
      // an unknown Top kind: -1, the count unchanged (still 7 from the start)
      {3, 5, 4, -1, 3, 5, 7, 7, 9},
      // formulas 1 and 2: the count is the seed count
      {1, 8, 3, 1, 1, 0, 3, 0, 3},
      {2, 0, 16, 1, 2, 0, 16, 0, 16},
  };
  for (const auto& c : kCases) {
    CGara g;
    // 7 and 9 are used by no case as an argument, so finding them afterwards proves that a count
    // was left alone. Formulas 0 and 3 keep the 9 seeds, while formulas 1 and 2 set the
    // pre-qualified count to 0.
    g.SetPreQualifiedCount(7);
    g.SetSeedCount(9);
    // For Top 12 the passed 0 is replaced by 8, for Top 4 and Top 8 the passed 5 becomes 0, and
    // for 171 the passed 4 is taken. With the unknown kind 5 the result is -1, yet the formula and
    // the kind are stored.
    EXPECT_EQ(g.SetFormula(c.formula, c.topKind, c.count), c.result) << c.formula << c.topKind;
    int formula = -9;
    int topKind = -9;
    int count = -9;
    g.GetFormula(&formula, &topKind, &count);
    EXPECT_EQ(formula, c.wantFormula);
    EXPECT_EQ(topKind, c.wantTopKind);
    // GetFormula returns the count that belongs to the formula: the pre-qualified count for 0 and
    // 3, the seed count for 1 and 2. In the last case that is 16, not the 0 pre-qualified.
    EXPECT_EQ(count, c.wantCount);
    EXPECT_EQ(g.GetPreQualifiedCount(), c.wantPreQualified);
    EXPECT_EQ(g.GetSeedCount(), c.wantSeeds);
    // Each output pointer may be null.
    g.GetFormula(nullptr, nullptr, nullptr);
  }
  CGara g;
  g.SetFormula(kFormulaKnockOut, 0, 4);
  // An unknown formula gives 0 and changes nothing, unlike an unknown Top kind, which gives -1
  // after the formula has been stored.
  EXPECT_EQ(g.SetFormula(4, 0, 1), 0);
  EXPECT_EQ(g.GetFormulaCode(), kFormulaKnockOut);
  EXPECT_EQ(g.GetSeedCount(), 4);
}

TEST_F(GaraTest, TopKindNamesAndFormulaTexts) {
  const struct {
    // The name depends on what the kind means, the label mostly on its number. Kind 16 has the
    // name "No Top X" but the label "Top 16", and kind 171 without a group phase is named "Top A"
    // while its label stays "Top AB".
    int topKind;
    bool noGroups;
    const char* name;
    const char* label;
  } kCases[] = {{4, false, "Top 4", "Top 4"},     {8, false, "Top 8", "Top 8"},
                {12, true, "Top 12", "Top 12"},   {171, false, "Top AB", "Top AB"},
                {171, true, "Top A", "Top AB"},   {0, false, "No Top X", "Top 0"},
                {16, false, "No Top X", "Top 16"}};
  for (const auto& c : kCases) {
    CGara g;
    // The result is not checked because the table also holds kinds 0 and 16, which have no name of
    // their own. The kind is stored even so, and the label depends on that.
    g.SetFormula(kFormulaTopX, c.topKind, 4);
    g.SetOption(kGaraNoGroupPhase, c.noGroups);
    EXPECT_EQ(g.GetTopKindName(), c.name) << c.topKind;
    EXPECT_EQ(g.GetFormulaLabel(), c.label) << c.topKind;
    EXPECT_EQ(g.GetFormulaDescription(), c.name) << c.topKind;
    EXPECT_EQ(g.GetFormulaName(), "top_x");
  }
  CGara g;
  // For these formulas all three texts are the name that the format itself supplies through the
  // factory. The loop ends with formula 2, the one withdrawn next.
  for (int formula : {0, 1, 2}) {
    g.SetFormula(formula, 0, 0);
    EXPECT_EQ(g.GetFormulaName(), kFakeFormatNames[formula]);
    EXPECT_EQ(g.GetFormulaLabel(), kFakeFormatNames[formula]);
    EXPECT_EQ(g.GetFormulaDescription(), kFakeFormatNames[formula]);
  }
  // A format that no library provides is an unknown code: no name, no room for entrants.
  CTournamentFactory::DestroyInstance();
  CTournamentFactory::WithdrawFormat(2);
  // The competition still holds code 2, so an unavailable format has to be handled when it is
  // looked up, not just when the formula is set.
  EXPECT_EQ(g.GetFormulaName(), "");
  int maximum = -1;
  g.GetEntryLimits(nullptr, &maximum, nullptr);
  EXPECT_EQ(maximum, 0);
  // The other formats are not affected by the withdrawal, so choosing one of them brings the name
  // back.
  g.SetFormula(kFormulaSingleGroup, 0, 0);
  EXPECT_EQ(g.GetFormulaName(), kFakeFormatNames[1]);
}

TEST_F(GaraTest, EntryLimitsAndGroupSizeAdjustments) {
  CGara g;
  g.SetFormula(kFormulaCombined, 0, 2);
  g.SetGroupSize(6);
  int minimum = 0;
  int maximum = 0;
  int flexible = 0;
  EXPECT_TRUE(g.GetEntryLimits(&minimum, &maximum, &flexible));
  EXPECT_EQ(minimum, 16);
  EXPECT_EQ(maximum, 102);
  EXPECT_EQ(flexible, 0);  // no flexible groups chosen
  // The count switches this limit on and does not scale it: 2 flexible groups give 5 here, and 1
  // gives 5 in the property list test, both with groups of 6.
  g.SetFlexibleGroupCount(2);
  EXPECT_TRUE(g.GetEntryLimits(nullptr, nullptr, &flexible));
  EXPECT_EQ(flexible, 5);
  // With a group size of -1 no limits can be given, and the result says so.
  g.SetGroupSize(-1);
  EXPECT_FALSE(g.GetEntryLimits(&minimum, &maximum, nullptr));

  GaraPool pool;
  // Top 4: 9 or 10 entries with groups of 6 take 5; 11 with groups of 5 take 6.
  CGara top(TypeId("SMN"));
  top.SetFormula(kFormulaTopX, 4, 0);
  top.SetGroupSize(6);
  for (int i = 0; i < 9; ++i)
    top.Entries().Add(CMemberRef(pool.NewPlayer("P" + std::to_string(i))), 0);
  // Nine entries in groups of 6 would split 6 and 3; groups of 5 give 5 and 4. The result true
  // means that the size was changed.
  EXPECT_TRUE(top.AdjustTopFourGroupSize());
  EXPECT_EQ(top.GetGroupSize(), 5);
  // A second call finds nothing to change, so the adjustment can be repeated without harm to the
  // size.
  EXPECT_FALSE(top.AdjustTopFourGroupSize());
  top.Entries().Add(CMemberRef(pool.NewPlayer("P9")), 0);
  top.Entries().Add(CMemberRef(pool.NewPlayer("P10")), 0);
  // With 11 entries two groups of 5 would leave one player over, while groups of 6 give 6 and 5.
  EXPECT_TRUE(top.AdjustTopFourGroupSize());
  EXPECT_EQ(top.GetGroupSize(), 6);
  // The adjustment belongs to Top 4. Under Top 8 the same 11 entries in groups of 5 are left as
  // they are.
  top.SetFormula(kFormulaTopX, 8, 0);
  top.SetGroupSize(5);
  EXPECT_FALSE(top.AdjustTopFourGroupSize());

  // The small-group adjustment of a stored competition: 11 entries, 2 pre-qualified.
  const struct {
    int code, groupSize, preQualified;
    bool adjust;
    int given;
  } kCases[] = {{0, 3, 2, true, 3},   // 9 to place: a multiple of 3
                {0, 3, 1, true, 4},   // 10 to place
                {3, 3, 0, true, 4},   // 11 to place
                {1, 3, 0, true, 3},   // not a combined format
                {0, 3, 1, false, 3},  // no adjustment asked
                {0, 4, 5, true, 3},   // 6 to place in groups of 4
                {2, 4, 5, true, 3},   // for every format
                {0, 4, 4, true, 4}};
  // There are 11 entries in each case, so the number to place is 11 minus the pre-qualified. With
  // 5 of those, 6 players in groups of 4 would split 4 and 2, so 3 is given; with 4 of them, 7
  // split 4 and 3 and the size stays 4.
  for (const auto& c : kCases) {
    CGara s;
    for (int i = 0; i < 11; ++i)
      s.Entries().Add(CMemberRef(pool.NewPlayer("Q" + std::to_string(i))), 0);
    s.SetGroupSize(c.groupSize);
    s.SetPreQualifiedCount(c.preQualified);
    // This phase object is not attached to the competition: ApplyGroupSize works on whatever
    // object it is given. That is what lets the table choose a format code without setting the
    // formula.
    RecordingTournament t(c.code);
    // The call log is shared by all recording objects, so earlier calls must be dropped before the
    // exact comparison.
    FormatCalls().clear();
    EXPECT_EQ(s.ApplyGroupSize(&t, c.adjust), 1);
    EXPECT_EQ(FormatCalls(), std::vector<std::string>{"SetGroupSize " + std::to_string(c.given)})
        << c.code << " " << c.groupSize << " " << c.preQualified;
  }
  // Without a phase object there is nothing to configure, and the result is 0.
  EXPECT_EQ(g.ApplyGroupSize(nullptr, true), 0);
}

// ---------------------------------------------------------------------------------------------
// Copies and comparisons

TEST_F(GaraTest, CloneSettingsCopiesTheSettingsOnly) {
  GaraPool pool;
  CGara a(TypeId("SMN"));
  // Top 12 brings 8 pre-qualified entrants with it, which is why the clone is checked for 8
  // although the count passed here is 0. The settings chosen below differ from those of a new
  // competition, so a field missing from the copy would show.
  a.SetFormula(kFormulaTopX, 12, 0);
  a.SetName("Singolare");
  a.SetNotes("note");
  a.SetSigla("S5");
  a.SetDefaultFee(8.5);
  a.SetDate("01/06/2024");
  a.SetThirdPlaceMatch(0);
  a.SetClubPoints(0);
  a.SetGroupSize(5);
  a.SetDistributionMode(2);
  a.SetScheduleDefaults(2, 35);
  a.SetSeedCount(3);
  a.SetId(9);
  a.SetOptionFlags(0x911);
  a.SetDependencyLevel(4);
  a.SetQualifiersPerGroup(3);
  a.SetFlexibleGroupCount(2);
  a.SetTopXOption(0);
  a.Entries().Add(CMemberRef(pool.NewPlayer("Rossi")), 500);
  CGara b(TypeId("SMN"));
  b.SetSigla("S4");
  // The link is entered on both sides: the other competition receives a dependent at the same
  // time.
  ASSERT_EQ(a.AddDependency(&b), 1);
  Attach(a, 3);

  std::unique_ptr<CGara> c = a.CloneSettings();
  EXPECT_EQ(c->GetTypeId(), a.GetTypeId());
  EXPECT_EQ(c->GetFormulaCode(), kFormulaTopX);
  EXPECT_EQ(c->GetTopKind(), 12);
  EXPECT_EQ(c->GetPreQualifiedCount(), 8);
  EXPECT_EQ(c->GetName(), "Singolare");
  EXPECT_EQ(c->GetNotes(), "note");
  EXPECT_EQ(c->GetSigla(), "S5");
  EXPECT_EQ(c->GetDefaultFee(), 8.5);
  EXPECT_EQ(c->GetDateText(), "01/06/2024");
  EXPECT_EQ(c->GetDayNumber(), a.GetDayNumber());
  EXPECT_EQ(c->GetThirdPlaceMatch(), 0);
  EXPECT_EQ(c->GetClubPoints(), 0);
  EXPECT_EQ(c->GetGroupSize(), 5);
  EXPECT_EQ(c->GetDistributionMode(), 2);
  int sets = 0;
  int minutes = 0;
  c->GetScheduleDefaults(&sets, &minutes);
  EXPECT_EQ(sets, 2);
  EXPECT_EQ(minutes, 35);
  EXPECT_EQ(c->GetSeedCount(), 3);
  EXPECT_EQ(c->GetId(), 9);
  EXPECT_EQ(c->GetOptionFlags(), 0x911);
  EXPECT_EQ(c->GetDependencyLevel(), 4);
  // Left out.
  EXPECT_EQ(c->CountEntries(), 0);
  EXPECT_EQ(c->GetTournament(), nullptr);
  EXPECT_TRUE(c->GetPrerequisites().empty());
  // These three have the values of a new competition although the source was set to 3, 2 and 0. A
  // caller who needs them in a clone has to set them separately.
  EXPECT_EQ(c->GetQualifiersPerGroup(), 2);
  EXPECT_EQ(c->GetFlexibleGroupCount(), 0);
  EXPECT_EQ(c->GetTopXOption(), 1);
  // Still one dependent: the clone did not register itself with the competition that its source
  // depends on.
  EXPECT_EQ(b.GetDependents().size(), 1u);

  // The comparison ignores the entries, the links, the phase object and the three settings left
  // out above, so a clone passes.
  EXPECT_TRUE(a.SameStructure(*c));
  // b was declared after a and is destroyed first, so the link is taken off while both still
  // exist.
  a.RemoveDependency(&b);
}

TEST_F(GaraTest, SameStructureComparesTheDrawSettings) {
  auto base = [] {
    auto g = std::make_unique<CGara>(TypeId("SMN"));
    g->SetSigla("S5");
    g->SetId(3);
    g->SetFormula(kFormulaCombined, 0, 2);
    return g;
  };
  // Each entry alters the second competition in one call, and one difference must be enough. "s5"
  // against "S5" shows that the sigla is compared with its case, and the last entry shows that one
  // option flag counts although the flags as a whole do not.
  const std::vector<std::function<void(CGara&)>> kDifferences = {
      [](CGara& g) { g.SetSigla("s5"); },
      [](CGara& g) { g.SetId(4); },
      [](CGara& g) { g.SetTypeId(TypeId("SFN")); },
      [](CGara& g) { g.SetFormula(kFormulaKnockOut, 0, 0); },
      [](CGara& g) { g.SetGroupSize(5); },
      [](CGara& g) { g.SetSeedCount(1); },
      [](CGara& g) { g.SetPreQualifiedCount(4); },
      [](CGara& g) { g.SetFormula(kFormulaTopX, 8, 0); },
      [](CGara& g) { g.SetThirdPlaceMatch(0); },
      [](CGara& g) { g.SetDistributionMode(1); },
      [](CGara& g) { g.SetTtxMatches(true); },
  };
  for (size_t i = 0; i < kDifferences.size(); ++i) {
    // A new pair is made for each entry so that the differences do not add up; the check before
    // the change proves that the pair starts equal.
    auto a = base();
    auto b = base();
    EXPECT_TRUE(a->SameStructure(*b));
    kDifferences[i](*b);
    EXPECT_FALSE(a->SameStructure(*b)) << i;
  }
  // Other settings do not count.
  auto a = base();
  auto b = base();
  b->SetName("altro");
  // Being published changes the option flags word, so the comparison cannot be made on the whole
  // word.
  b->SetPublished(true);
  b->SetQualifiersPerGroup(4);
  b->SetDefaultFee(3.0);
  EXPECT_TRUE(a->SameStructure(*b));

  // Both apply the Top 4 adjustment first.
  GaraPool pool;
  a->SetFormula(kFormulaTopX, 4, 0);
  b->SetFormula(kFormulaTopX, 4, 0);
  // The sizes start as 6 and 5. With its 10 entries a is adjusted to 5, while b has no entries and
  // already holds 5.
  a->SetGroupSize(6);
  b->SetGroupSize(5);
  for (int i = 0; i < 10; ++i)
    a->Entries().Add(CMemberRef(pool.NewPlayer("P" + std::to_string(i))), 0);
  EXPECT_TRUE(a->SameStructure(*b));
  // The comparison is not a pure question: it leaves the adjusted group size behind in the
  // competition.
  EXPECT_EQ(a->GetGroupSize(), 5);
}

// ---------------------------------------------------------------------------------------------
// Property list

TEST_F(GaraTest, PropertyListOfASinglesCompetition) {
  GaraPool pool;
  CGara g(TypeId("SMN"));
  g.SetName("Singolare");
  g.SetSigla("S5");
  g.SetFormula(kFormulaCombined, 0, 4);
  g.SetDate("05/03/2024");
  g.SetDefaultFee(7.5);
  g.SetGroupSize(6);
  g.SetValidForMedals(false);
  // The second argument of NewPlayer is the club and the last value the fee in cents. Two clubs,
  // 12 and 34, and two entries with a fee above zero give the rows "2" and "2"; 750 + 1025 cents
  // give the total of 17.75.
  g.Entries().Add(CMemberRef(pool.NewPlayer("A", 12)), 750);
  g.Entries().Add(CMemberRef(pool.NewPlayer("B", 12)), 0);
  g.Entries().Add(CMemberRef(pool.NewPlayer("C", 34)), 1025);

  CPropertyList rows;
  EXPECT_EQ(g.GetInfo(&rows, 0), 1);
  // The rows are compared position by position, so their order is part of what is tested and a new
  // row in the middle must be added here too.
  const CPropertyList kExpected = {{"Gara", "Singolare"},
                                   {"Sigla", "S5"},
                                   {"Tipo", "Singolo Maschile 5^"},
                                   {"Formula", "gironi+eliminatoria"},
                                   {"Data", "05/03/2024"},
                                   {"Stato attuale", "fase iscrizioni"},
                                   {"Societa' iscritte", "2"},
                                   {"Giocatori iscritti", "3"},
                                   {"Giocatori paganti", "2"},
                                   {"Qualificati al 2' turno", "4"},
                                   {"Quota partecipazione", "7.50 euro"},
                                   {"Valida punti squadra", "Si'"},
                                   {"Valida assegnazione medaglie", "No"},
                                   {"Prevista finale 3'/4' posto", "Si'"}};
  // The loop below indexes both lists with one counter, so a difference in length has to stop the
  // test. The message then prints the labels found.
  ASSERT_EQ(rows.size(), kExpected.size()) << testing::PrintToString(Labels(rows));
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].label, kExpected[i].label);
    EXPECT_EQ(rows[i].value, kExpected[i].value) << rows[i].label;
  }

  // Detailed: the limits (minimum 16 = 10 + 6, over twice the group size), the exception row,
  // the total of the fees, and the phase object's rows at the end.
  g.SetFlexibleGroupCount(1);
  Attach(g, 0);
  // ValueOf returns the first row with a label, so rows of the earlier call must not remain in the
  // list.
  rows.clear();
  g.GetInfo(&rows, 1);
  EXPECT_EQ(ValueOf(rows, "Min. numero iscritti"), "16");
  EXPECT_EQ(ValueOf(rows, "Max. numero iscritti"), "104");
  EXPECT_EQ(ValueOf(rows, "Max. round flessibili"), "5");
  EXPECT_EQ(ValueOf(rows, "Eccezioni al numero minimo"),
            "almeno 2 giorni e giorni con almeno 5 gioc.");
  EXPECT_EQ(ValueOf(rows, "Quota totale"), "17.75 euro");
  EXPECT_EQ(rows.back().label, "fake");
  EXPECT_EQ(ValueOf(rows, "Stato attuale"), "fase iscrizioni");
}

TEST_F(GaraTest, PropertyListOfTopXAndTeamCompetitions) {
  CGara top(TypeId("SMN"));
  top.SetFormula(kFormulaTopX, 8, 0);
  top.SetOption(kGaraNoGroupPhase, true);
  CPropertyList rows;
  top.GetInfo(&rows, 0);
  EXPECT_EQ(ValueOf(rows, "Formula"), "Top 8");
  // For a Top formula this row takes the place of "Qualificati al 2' turno", and the row for the
  // third-place final is missing.
  EXPECT_EQ(ValueOf(rows, "Qualificati al Top 8"), "0");
  EXPECT_EQ(ValueOf(rows, "Presenza fase a gironi"), "No");
  EXPECT_EQ(ValueOf(rows, "Prevista finale 3'/4' posto"), "<none>");
  EXPECT_EQ(ValueOf(rows, "Qualificati al 2' turno"), "<none>");

  std::vector<int> ids;
  int32_t teamId = -1;
  for (int id : CGaraTypeTable::Instance()->GetSortedList(ids)) {
    if (FindGaraType(id)->kind == 3) {
      teamId = id;
      break;
    }
  }
  CGara team(teamId);
  // Variant 2 of format 0 is shown counted from one: the "ID" row says 1 and the variant ends in
  // (3). Its sequence has four matches between two players a side, which gives the rows 2, 3 and
  // 4.
  ASSERT_TRUE(team.SetTeamFormat(CGaraSquadraCode(0, 2).Pack()));
  team.SetFormula(kFormulaKnockOut, 0, 0);
  rows.clear();
  team.GetInfo(&rows, 0);
  const std::vector<std::string> kLabels = {"Gara",
                                            "Sigla",
                                            "Tipo",
                                            "Formula",
                                            "Gara a squadre",
                                            "Tag",
                                            "ID",
                                            "Variante",
                                            "Sequenza incontri",
                                            "Num. min giocatori per squadra",
                                            "N. incontri da vincere",
                                            "N. max incontri",
                                            "N. giocatori per rating squadra",
                                            "Data"};
  // The next lines take the first 14 labels through iterators, so a shorter list must stop the
  // test. Rows after "Data" may change without failing this comparison.
  ASSERT_GE(rows.size(), kLabels.size());
  const std::vector<std::string> labels = Labels(rows);
  EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 14), kLabels);
  EXPECT_EQ(ValueOf(rows, "Gara a squadre"), "Courbillon");
  EXPECT_EQ(ValueOf(rows, "Tag"), "CB");
  EXPECT_EQ(ValueOf(rows, "ID"), "1");
  EXPECT_EQ(ValueOf(rows, "Variante"), "Quattro partite (3)");
  EXPECT_EQ(ValueOf(rows, "Sequenza incontri"), "A-X, B-Y, A-Y, B-X");
  EXPECT_EQ(ValueOf(rows, "Num. min giocatori per squadra"), "2");
  EXPECT_EQ(ValueOf(rows, "N. incontri da vincere"), "3");
  EXPECT_EQ(ValueOf(rows, "N. max incontri"), "4");
  EXPECT_EQ(ValueOf(rows, "N. giocatori per rating squadra"), "2");
  EXPECT_EQ(ValueOf(rows, "Prevista finale 3'/4' posto"), "Si'");
}

// ---------------------------------------------------------------------------------------------
// Stored record

TEST_F(GaraRecordTest, RoundTripWithEntriesArchiveLinksAndPhaseObject) {
  GaraPool pool;
  CGara a(TypeId("SMN"));
  a.SetName("Singolare 5^");
  a.SetSigla("S5");
  a.SetId(12);
  a.SetDate("05/03/2024");
  a.SetDefaultFee(7.5);
  // Kind 171 with 4 pre-qualified entrants is the combination that also stores the Top AB marker,
  // so the round trip covers it.
  a.SetFormula(kFormulaTopX, 171, 4);
  a.SetSeedCount(2);
  a.SetGroupSize(3);
  a.SetQualifiersPerGroup(3);
  a.SetFlexibleGroupCount(2);
  a.SetNotes("Note libere");
  a.SetScheduleDefaults(2, 25);
  a.SetDistributionMode(3);
  a.SetOptionFlags(0x10 | kGaraConsolation | kGaraPublished);
  a.SetThirdPlaceMatch(0);
  a.SetClubPoints(0);
  a.SetTopXOption(0);
  a.SetDrawFlags(1);
  a.NotifyFlags().SetValue(3);
  CMember* p1 = pool.NewPlayer("Rossi");
  CMember* p2 = pool.NewPlayer("Bianchi");
  a.Entries().Add(CMemberRef(p1), 750);
  a.Entries().Add(CMemberRef(p2), 0);
  CTMatch match(41);
  ASSERT_EQ(a.MatchArchive().Add(CRefertinoRecord(&match, kSheetPositionGroup, 0, 1)), 1);
  CGara b;
  CGara c;
  // The links are put in by hand with no index yet and without AddDependency, so b and c know
  // nothing of them. This is why they are also taken out by hand at the end.
  a.Prerequisites().push_back({-1, &b});
  a.Dependents().push_back({-1, &c});
  RecordingTournament* t = Attach(a, 3);
  // The entrants are added in the opposite order of the entries, and the phase object gets 1 seed
  // against the 2 of the competition. The checks after reading can thus tell the two sources
  // apart.
  t->AddEntrant(p2);
  t->AddEntrant(p1);
  t->SetSeedCount(1);

  // The function turns a linked competition into the index that is stored in its place, 4 and 7
  // here. The result -1 leaves a link out of the record.
  const GaraLinkPosition positions = [&](const CGara* g) { return g == &b ? 4 : g == &c ? 7 : -1; };
  const std::vector<unsigned char> bytes = Write(a, pool, positions);

  FormatCalls().clear();
  // The process-wide match defaults are set to 1 and 30, unlike the stored 2 and 25, so the check
  // further down can see that reading changed them.
  SetDefaultSetsIndex(1);
  SetDefaultMatchMinutes(30);
  CGara r;
  ASSERT_EQ(Read(r, bytes, pool), 1);
  EXPECT_EQ(r.GetName(), "Singolare 5^");
  EXPECT_EQ(r.GetSigla(), "S5");
  EXPECT_EQ(r.GetId(), 12);
  EXPECT_EQ(r.GetTypeId(), a.GetTypeId());
  EXPECT_EQ(r.GetDateText(), "05/03/2024");
  EXPECT_EQ(r.GetDayNumber(), a.GetDayNumber());
  EXPECT_EQ(r.GetDefaultFee(), 7.5);
  EXPECT_EQ(r.GetFormulaCode(), kFormulaTopX);
  EXPECT_EQ(r.GetTopKind(), 171);
  EXPECT_EQ(r.GetPreQualifiedCount(), 4);
  EXPECT_EQ(r.GetSeedCount(), 2);
  EXPECT_EQ(r.GetGroupSize(), 3);
  EXPECT_EQ(r.GetQualifiersPerGroup(), 3);
  EXPECT_EQ(r.GetFlexibleGroupCount(), 2);
  EXPECT_EQ(r.GetNotes(), "Note libere");
  int sets = 0;
  int minutes = 0;
  r.GetScheduleDefaults(&sets, &minutes);
  EXPECT_EQ(sets, 2);
  EXPECT_EQ(minutes, 25);
  EXPECT_EQ(r.GetDistributionMode(), 3);
  EXPECT_EQ(r.GetOptionFlags(), a.GetOptionFlags());
  EXPECT_EQ(r.GetThirdPlaceMatch(), 0);
  EXPECT_EQ(r.GetClubPoints(), 0);
  EXPECT_EQ(r.GetTopXOption(), 0);
  EXPECT_EQ(r.GetDrawFlags(), 1);
  EXPECT_EQ(r.NotifyFlags().GetValue(), 3u);
  ASSERT_EQ(r.CountEntries(), 2);
  // The pool gives back the same member object, so identity is compared and not just the name.
  EXPECT_EQ(r.Entries().GetMember(0), p1);
  CIscrizione e;
  r.Entries().GetEntry(0, &e);
  EXPECT_EQ(e.fee, 750);
  ASSERT_EQ(r.MatchArchive().Count(), 1);
  EXPECT_EQ(r.MatchArchive().At(0).GetMatchNumber(), 41);
  // The score sheets are read with the competition's match defaults.
  EXPECT_EQ(GetDefaultSetsIndex(), 2);
  EXPECT_EQ(GetDefaultMatchMinutes(), 25);
  ASSERT_EQ(r.GetPrerequisites().size(), 1u);
  EXPECT_EQ(r.GetPrerequisites()[0].index, 4);
  // A record holds positions, not objects, so after reading a link has an index and a null
  // pointer. The pointer can be filled in just when the other competitions are there too.
  EXPECT_EQ(r.GetPrerequisites()[0].gara, nullptr);
  ASSERT_EQ(r.GetDependents().size(), 1u);
  EXPECT_EQ(r.GetDependents()[0].index, 7);

  // The phase object was made through the factory and configured in the fixed order.
  ASSERT_NE(r.GetTournament(), nullptr);
  EXPECT_EQ(r.GetTournament()->GetFormatCode(), kFormulaTopX);
  EXPECT_EQ(r.GetTournament()->GetCompetition(), &r);
  EXPECT_EQ(r.GetTournament()->GetId(), t->GetId());
  EXPECT_EQ(r.GetTournament()->GetEntrantMember(0), p2);
  // 1 comes from the phase object's own record, which is read after the configuration and
  // therefore wins over the competition's 2.
  EXPECT_EQ(r.GetTournament()->GetSeedCount(), 1);
  EXPECT_EQ(r.GetTournament()->GetAuxValue(), 0);
  EXPECT_EQ(r.GetTournament()->GetDefaultSetsIndex(), 2);
  // The order is part of the contract: all settings of the competition are handed over first, and
  // "Read" comes last so that the phase object reads its record when already configured.
  const std::vector<std::string> kOrder = {
      "SetGroupSize 4",  // groups of 3 with 2 - 4 entrants to place: not a multiple of 3
      "SetAuxValue 0",
      "CreateSheets 2 1",
      "SetPreQualifiedCount 4",
      "SetQualifiersPerGroup 3",
      "SetTopKind 171",
      "SetGroupOptions 0 0",
      "SetThirdPlaceMatch 0 defaults 1 30",  // the format's own defaults, not yet set
      "SetDistributionMode 3 defaults 2 25",
      "SetTeamFormat 0",
      "Read",
  };
  EXPECT_EQ(FormatCalls(), kOrder);

  // Written again with the stored link indexes, the record is the same.
  EXPECT_EQ(Write(r, pool), bytes);
  r.Prerequisites().clear();
  r.Dependents().clear();
  a.Prerequisites().clear();
  a.Dependents().clear();
}

TEST_F(GaraRecordTest, WriterRefusesWhatTheReaderWouldRefuse) {
  GaraPool pool;
  MemoryStream s;
  CGara unknownType(-1);
  // The type is checked before the first byte goes out, so a refusal leaves the stream empty and
  // the caller's file untouched.
  EXPECT_EQ(unknownType.WriteChunk(s, pool), 0);
  EXPECT_TRUE(s.Bytes().empty());

  CGara g(TypeId("SMN"));
  std::vector<std::unique_ptr<CGara>> others;
  // One link more than the limit is enough for a refusal. The competitions are held by unique
  // pointers because the links store plain addresses.
  for (int i = 0; i < kMaxGaraLinks + 1; ++i) {
    others.push_back(std::make_unique<CGara>());
    g.Prerequisites().push_back({i, others.back().get()});
  }
  EXPECT_EQ(g.WriteChunk(s, pool), 0);
  // Links left out by the positions do not count.
  const GaraLinkPosition firstFive = [&](const CGara* linked) {
    for (int i = 0; i < 5; ++i) {
      if (others[static_cast<size_t>(i)].get() == linked) return i;
    }
    return -1;
  };
  EXPECT_TRUE(s.Bytes().empty());
  // Five of the links receive a position and the rest are left out. The limit thus applies to the
  // links that would be stored, not to the length of the list in memory.
  EXPECT_EQ(g.WriteChunk(s, pool, firstFive), 1);
  g.Prerequisites().clear();

  // A member the pool does not know, and a failing stream.
  MemberRef stranger = MakePlayer("Verdi");
  g.Entries().Add(CMemberRef(stranger.get()), 0);
  MemoryStream t;
  // A member is stored through the pool, so one that the pool does not know cannot be written.
  EXPECT_EQ(g.WriteChunk(t, pool), 0);
  GaraPool pool2;
  // The second pool knows the member, which leaves the stream as the one cause of failure below.
  pool2.Hold(stranger.get());
  // The limits move in steps of 7 so that the failure falls into different fields of the record. A
  // failed write gives 0 here, not -1 as in the reader.
  for (int64_t limit = 0; limit < 120; limit += 7) {
    MemoryStream failing;
    failing.FailAfter(limit);
    EXPECT_EQ(g.WriteChunk(failing, pool2), 0) << limit;
  }
}

TEST_F(GaraRecordTest, EveryFormatVersionGate) {
  GaraPool pool;
  const int32_t teamType = [] {
    std::vector<int> ids;
    for (int id : CGaraTypeTable::Instance()->GetSortedList(ids)) {
      if (FindGaraType(id)->kind == 3) return id;
    }
    return -1;
  }();
  const CGaraTypeTable* table = CGaraTypeTable::Instance();
  int32_t teamIndex = -1;
  // The table is searched backwards, from type id to old index, because documents before the type
  // ids store the index. The test stops if the type has no such index.
  for (int32_t i = 0; i < 250 && teamIndex < 0; ++i) {
    if (table->LegacyTypeIdByIndex(i) == teamType) teamIndex = i;
  }
  ASSERT_GE(teamIndex, 0);

  const int32_t kGates[] = {0x40000,
                            kGaraVersionMatchDefaults,
                            0x40004,
                            kGaraVersionTopKind,
                            kGaraVersionDistribution,
                            kGaraVersionTopXOption,
                            kGaraVersionOptionFlags,
                            kGaraVersionQualifiers,
                            kGaraVersionTypeIds,
                            kGaraVersionTeamFormat,
                            kNotifyFlagsVersion,
                            kGaraVersionFlexibleGroups,
                            kCurrentGaraVersion};
  for (int32_t version : kGates) {
    // Each gate is tried with the version just before it and with its own, so a comparison that is
    // off by one fails on one of the two sides.
    for (int32_t v : {version - 1, version}) {
      if (v < 0x40000) continue;
      // Both codes are needed: with -1 the record ends early, and with 0 the middle versions store
      // the pre-qualified count behind the code.
      for (int formatCode : {-1, 0}) {
        GaraImage image;
        image.storedType = v >= kGaraVersionTypeIds ? teamType : teamIndex;
        image.optionFlags = 0x10 | 0x2;  // bit 1 chose the second team format in old documents
        image.teamFormat = CGaraSquadraCode(2, 1).Pack();
        image.formatCode = formatCode;
        SCOPED_TRACE(testing::Message() << std::hex << v << " format " << formatCode);
        CGara r;
        // The distribution mode is set to 1 before reading, neither the stored 3 nor the default
        // 0. Records without the field must leave this value alone.
        r.SetDistributionMode(1);
        FormatCalls().clear();
        ASSERT_EQ(Read(r, image.Encode(v), pool, v), 1);
        // A record without this field gives 0, although a new competition starts with 1.
        EXPECT_EQ(r.GetTopXOption(), v >= kGaraVersionTopXOption ? 3 : 0);
        EXPECT_EQ(r.GetOptionFlags(), v >= kGaraVersionOptionFlags ? 0x12 : 1);
        // There are three sources for the code. New records store it, 65539. Those with option
        // flags but no code derive it from bit 0x2, giving 2 for the second format. Still older
        // ones have neither and end up with 1, the first format.
        EXPECT_EQ(r.GetTeamFormat(), v >= kGaraVersionTeamFormat    ? 65539
                                     : v >= kGaraVersionOptionFlags ? 2
                                                                    : 1);
        EXPECT_EQ(r.GetTypeId(), teamType);
        EXPECT_EQ(r.GetQualifiersPerGroup(), v >= kGaraVersionQualifiers ? 3 : 2);
        EXPECT_EQ(r.GetFlexibleGroupCount(), v >= kGaraVersionFlexibleGroups ? 4 : 0);
        int sets = 0;
        int minutes = 0;
        r.GetScheduleDefaults(&sets, &minutes);
        EXPECT_EQ(sets, v >= kGaraVersionMatchDefaults ? 2 : 1);
        EXPECT_EQ(minutes, v >= kGaraVersionMatchDefaults ? 25 : 30);
        EXPECT_EQ(r.GetDistributionMode(), v >= kGaraVersionDistribution ? 3 : 1);
        const bool oldPreQualified =
            formatCode == 0 && v >= kGaraVersionMatchDefaults && v < kGaraVersionTopKind;
        // The count is 6 when either of its two positions in the record exists. In the versions
        // without one, and in the middle versions without a phase object, it stays 0.
        EXPECT_EQ(r.GetPreQualifiedCount(), v >= kGaraVersionTopKind || oldPreQualified ? 6 : 0);
        EXPECT_EQ(r.NotifyFlags().GetValue(), v >= kNotifyFlagsVersion ? 5u : 1u);
        EXPECT_EQ(r.GetName(), "Singolare");
        EXPECT_EQ(r.GetNotes(), "note");
        EXPECT_EQ(r.GetGroupSize(), 5);
        EXPECT_EQ(r.GetDrawFlags(), 1);
        EXPECT_EQ(r.GetId(), 17);
        EXPECT_EQ(r.GetDefaultFee(), 7.5);
        EXPECT_EQ(r.GetTournament() != nullptr, formatCode == 0);
        if (formatCode == 0) {
          // The fourth call is the one in the fixed configuration order. It must already carry the
          // count that was read, even where the count stands behind the format code. at() throws
          // if the log is too short.
          EXPECT_EQ(FormatCalls().at(3),
                    StringFormat("SetPreQualifiedCount %d", r.GetPreQualifiedCount()));
        }
      }
    }
  }
}

// A team event whose format was never chosen plays the first format's main variant wherever the
// format is read: what it shows, what its phase object is given, what its file and copies keep.
TEST_F(GaraRecordTest, ATeamEventWithoutAChosenFormatPlaysTheFirstFormatEverywhere) {
  GaraPool pool;
  // Format 0 with variant 0 packs to 1, which is why the call log is later searched for
  // "SetTeamFormat 1".
  const int32_t courbillon = CGaraSquadraCode(0, 0).Pack();
  CGara team(TypeId("TMU"));
  ASSERT_TRUE(team.IsTeamEvent());
  EXPECT_EQ(team.GetTeamFormat(), courbillon);
  CPropertyList rows;
  team.GetInfo(&rows, 0);
  EXPECT_EQ(ValueOf(rows, "Gara a squadre"), "Courbillon");
  EXPECT_EQ(ValueOf(rows, "Variante"), "Variante principale (1)");
  EXPECT_EQ(team.GetMinTeamPlayers(), 2);
  // The clone is checked before and after a format is chosen, so it must carry both the assumed
  // format and a chosen one.
  EXPECT_EQ(team.CloneSettings()->GetTeamFormat(), courbillon);
  const int32_t swaythling = CGaraSquadraCode(1, 0).Pack();
  ASSERT_TRUE(team.SetTeamFormat(swaythling));
  EXPECT_EQ(team.CloneSettings()->GetTeamFormat(), swaythling);
  // Another kind of competition plays single matches, whatever code it was given.
  team.SetTypeId(TypeId("SMN"));
  EXPECT_EQ(team.GetTeamFormat(), 0);

  // A record stored with code 0: its phase object is given the format, and it is written back.
  GaraImage image;
  image.storedType = TypeId("TMU");
  // 0 is the stored form of a format that was not chosen. The image otherwise describes a current
  // record.
  image.teamFormat = 0;
  image.formatCode = 0;
  CGara read;
  FormatCalls().clear();
  ASSERT_EQ(Read(read, image.Encode(kCurrentGaraVersion), pool), 1);
  EXPECT_EQ(read.GetTeamFormat(), courbillon);
  const std::vector<std::string>& calls = FormatCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "SetTeamFormat 1"), calls.end());
  const std::vector<unsigned char> bytes = Write(read, pool);
  // Bytes 12 to 15 are read next as a little-endian number, so the record must have at least 16.
  // The code stored as 0 is written back as 1, so this record does not come back byte for byte.
  ASSERT_GE(bytes.size(), 16u);
  // Tag, Top X option, option flags, then the team format.
  EXPECT_EQ(bytes[12] | bytes[13] << 8 | bytes[14] << 16 | bytes[15] << 24, courbillon);
}

TEST_F(GaraRecordTest, TopABMarkerAndDateFromTheDayNumber) {
  GaraPool pool;
  GaraImage image;
  image.storedType = TypeId("SMN");
  image.topKind = 171;
  image.preQualified = 4;
  // The record holds just the day number, so the text of the date has to be worked out from it
  // while reading.
  image.dayNumber = DateToDay(3, 5, 2024);
  CGara r;
  ASSERT_EQ(Read(r, image.Encode(kCurrentGaraVersion), pool), 1);
  EXPECT_EQ(r.GetDateText(), "05/03/2024");
  EXPECT_EQ(r.GetTopKind(), 171);
  image.topABMarker = -3;
  EXPECT_EQ(Read(r, image.Encode(kCurrentGaraVersion), pool), -1);
  // No marker without pre-qualified entrants.
  image.preQualified = 0;
  // The image still holds the wrong marker -3, yet the record is accepted: without pre-qualified
  // entrants the marker is not written and the reader does not look for it.
  EXPECT_EQ(Read(r, image.Encode(kCurrentGaraVersion), pool), 1);
  image.dayNumber = 0;
  EXPECT_EQ(Read(r, image.Encode(kCurrentGaraVersion), pool), 1);
  // Day 0 means no date and also clears the text left by the earlier reads.
  EXPECT_EQ(r.GetDateText(), "");

  // The marker is written after the Top kind.
  CGara a(TypeId("SMN"));
  a.SetFormula(kFormulaTopX, 171, 4);
  const std::vector<unsigned char> bytes = Write(a, pool);
  // These are three little-endian numbers: 4 pre-qualified entrants, Top kind 171 and the marker
  // -2, whose bytes are FE FF FF FF.
  const unsigned char kTail[] = {4, 0, 0, 0, 171, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF};
  ASSERT_GT(bytes.size(), sizeof kTail + 8);
  // Eight bytes follow the marker, 4 for the notify flags and 4 for the format code, which is -1
  // as there is no phase object. The comparison therefore counts back from the end of the record.
  EXPECT_EQ(std::memcmp(bytes.data() + bytes.size() - 8 - sizeof kTail, kTail, sizeof kTail), 0);
}

TEST_F(GaraRecordTest, MalformedRecordsAreRefusedAndChangeNothing) {
  GaraPool pool;
  const int32_t type = TypeId("SMN");
  const struct {
    const char* what;
    std::function<void(GaraImage&)> change;
    int result;
  } kCases[] = {
      {"marker", [](GaraImage& i) { i.marker = 0xF7; }, -1},
      {"type", [](GaraImage& i) { i.storedType = 999999; }, -1},
      {"archive count", [](GaraImage& i) { i.archiveCount = 10001; }, -1},
      {"archive records", [](GaraImage& i) { i.archiveCount = 1; }, -1},
      {"ten prerequisites", [](GaraImage& i) { i.prerequisites.assign(10, 0); }, -1},
      {"ten dependents", [](GaraImage& i) { i.dependents.assign(10, 0); }, -1},
      {"Top AB marker",
       [](GaraImage& i) {
         // The image has 6 pre-qualified entrants by default, so choosing kind 171 is enough for
         // the wrong marker to be written.
         i.topKind = 171;
         i.topABMarker = 0;
       },
       -1},
      {"format code", [](GaraImage& i) { i.formatCode = 9; }, -1},
      {"format code -2", [](GaraImage& i) { i.formatCode = -2; }, -1},
      {"fee", [](GaraImage& i) { i.fee = std::nan(""); }, -1},
      {"huge fee", [](GaraImage& i) { i.fee = 1e300; }, -1},
      {"sets index", [](GaraImage& i) { i.setsIndex = 3; }, -1},
      {"minutes", [](GaraImage& i) { i.minutes = -1; }, -1},
      {"minutes overflow", [](GaraImage& i) { i.minutes = 40000000; }, -1},
      {"team format", [](GaraImage& i) { i.teamFormat = CGaraSquadraCode(0, 3).Pack(); }, -1},
  };
  // The target is filled with a name, an entry and a two-sided link beforehand. A reader that
  // stored fields as it went would leave traces in these when it fails halfway.
  CGara r(type);
  r.SetName("prima");
  r.SetSigla("X");
  r.Entries().Add(CMemberRef(pool.NewPlayer("Rossi")), 100);
  CGara other;
  ASSERT_EQ(r.AddDependency(&other), 1);
  for (const auto& c : kCases) {
    // Each case starts from a sound image with one change, so the refusal can be put down to that
    // change.
    GaraImage image;
    image.storedType = type;
    c.change(image);
    EXPECT_EQ(Read(r, image.Encode(kCurrentGaraVersion), pool), c.result) << c.what;
    EXPECT_EQ(r.GetName(), "prima") << c.what;
    EXPECT_EQ(r.CountEntries(), 1) << c.what;
    EXPECT_EQ(r.GetTournament(), nullptr) << c.what;
    EXPECT_EQ(r.GetPrerequisites().size(), 1u) << c.what;
  }
  // The phase object refuses the Top kind or the team format.
  for (int which = 0; which < 2; ++which) {
    GaraImage image;
    image.storedType = type;
    image.formatCode = 3;
    // Both answers are set on each pass so that exactly one refuses: the Top kind first, the team
    // format second. By then the competition's own fields have been read, yet none of them may
    // appear in the target.
    NextFormatAnswers().setTopKind = which == 0 ? -1 : 1;
    NextFormatAnswers().setTeamFormat = which != 0 ? false : true;
    EXPECT_EQ(Read(r, image.Encode(kCurrentGaraVersion), pool), -1) << which;
    EXPECT_EQ(r.GetName(), "prima");
    EXPECT_EQ(r.GetTournament(), nullptr);
  }
  // The prepared answers are shared by all later phase objects, so they go back to their defaults
  // before the sound record is read below.
  NextFormatAnswers() = FakeFormatAnswers();
  // A wrong tag gives 0.
  EXPECT_EQ(Read(r, {'G', 'A', 'R', 'B'}, pool), 0);
  // Two bytes are too few to compare a tag, so this counts as damaged, -1, and not as another kind
  // of record, 0.
  EXPECT_EQ(Read(r, {'G', 'A'}, pool), -1);

  // Every truncation of a sound record is refused and changes nothing.
  GaraImage image;
  image.storedType = type;
  // Format 0 adds the "GSTU" record and the two links add list items, so the cuts below also fall
  // inside those parts.
  image.formatCode = 0;
  image.prerequisites = {1, 2};
  const std::vector<unsigned char> bytes = image.Encode(kCurrentGaraVersion);
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    // The cuts run from zero bytes to one byte short of the whole. The check asks just for a
    // result below 1, since 0 and -1 both mean that nothing was read.
    EXPECT_LT(Read(r, cut, pool), 1) << n;
    EXPECT_EQ(r.GetName(), "prima") << n;
    EXPECT_EQ(r.GetTournament(), nullptr) << n;
  }
  // The sound record replaces everything, and the old links go with their reverse links.
  ASSERT_EQ(Read(r, bytes, pool), 1);
  EXPECT_EQ(r.GetName(), "Singolare");
  EXPECT_EQ(r.CountEntries(), 0);
  EXPECT_NE(r.GetTournament(), nullptr);
  // The link from r to this competition was made on both sides, so replacing the links of r must
  // also remove the entry kept here.
  EXPECT_TRUE(other.GetDependents().empty());
  ASSERT_EQ(r.GetPrerequisites().size(), 2u);
  EXPECT_EQ(r.GetPrerequisites()[1].index, 2);
}

}  // namespace
}  // namespace qorn::test
