// The competition-format factory, with fake formats provided as the format libraries provide
// theirs: registration, creation, the size queries, names and the failures.
#include "model/tournament_factory.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "model/fake_tournament.h"
#include "model/model_state.h"

namespace qorn::test {
namespace {

using Params = CTournamentFactory::CFormatParams;

// The fakes are provided before each test but the factory is not built, so a test can still change
// the provided set before its first GetInstance call.
class TournamentFactoryTest : public testing::Test {
 protected:
  void SetUp() override {
    // The old instance goes first because a factory registers the provided formats when it is
    // built; one left over from another test would not know these entries.
    CTournamentFactory::DestroyInstance();
    for (int code : CTournamentFactory::kFormatCodes)
      CTournamentFactory::ProvideFormat(code, Entry(code));
  }
  void TearDown() override {
    CTournamentFactory::DestroyInstance();
    // The entries must be withdrawn here: flexibleGroupLimit captures this, and an entry that
    // outlived the fixture would count into a destroyed object.
    for (int code : CTournamentFactory::kFormatCodes) CTournamentFactory::WithdrawFormat(code);
  }

  // Fakes with the fixed limits of the single group and the knock-out, and recognisable ones for
  // the combined formats.
  CTournamentFactory::CFormatEntry Entry(int code) {
    // Indexed by the format code, so Entry may only be called with 0 to 3. The array is static,
    // which lets the name lambda use it after Entry has returned.
    static const char* const kNames[] = {"gironi+eliminatoria", "girone unico",
                                         "eliminatoria diretta", "top_x"};
    CTournamentFactory::CFormatEntry e;
    e.create = [code] { return std::make_unique<FakeTournament>(code); };
    // The combined formats build their limits from the parameters, so a result shows which field
    // reached the operation: group size 4 gives a minimum of 104.
    e.minimum = [code](const Params& p) { return code == 1 || code == 2 ? 2 : 100 + p.groupSize; };
    e.maximum = [code](const Params& p) {
      return code == 1 ? 12 : code == 2 ? 1024 : 200 + p.qualifiersPerGroup;
    };
    e.flexibleGroupLimit = [this, code](const Params& p) {
      // Counts the calls that really reach a format, so a test can tell an answer of the factory
      // from a 0 returned by the format.
      ++flexCalls_;
      return code == 1 || code == 2 ? 0 : 300 + p.flexibleGroupCount;
    };
    e.name = [code] { return std::string(kNames[code]); };
    return e;
  }

  static Params P(int format, int groupSize, int flexible = 0) {
    Params p;
    p.formatCode = format;
    p.groupSize = groupSize;
    p.flexibleGroupCount = flexible;
    return p;
  }

  int flexCalls_ = 0;
};

TEST_F(TournamentFactoryTest, ParamsInit) {
  // Each start value differs from the default expected below, so a field that Init leaves out is
  // noticed.
  Params p{5, 6, 7, 8, 9, 10, 1, 1};
  p.Init();
  EXPECT_EQ(p.formatCode, -1);
  EXPECT_EQ(p.groupSize, -1);
  EXPECT_EQ(p.flexibleGroupCount, 0);
  EXPECT_EQ(p.preQualifiedCount, 0);
  EXPECT_EQ(p.topKind, 0);
  EXPECT_EQ(p.qualifiersPerGroup, 2);
  EXPECT_EQ(p.consolation, 0);
  EXPECT_EQ(p.noGroupPhase, 0);
}

TEST_F(TournamentFactoryTest, NamesAndSizeQueries) {
  CTournamentFactory* f = CTournamentFactory::GetInstance();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(CTournamentFactory::GetInstance(), f);
  EXPECT_EQ(f->GetFormatName(0), "gironi+eliminatoria");
  EXPECT_EQ(f->GetFormatName(1), "girone unico");
  EXPECT_EQ(f->GetFormatName(3), "top_x");
  // An unknown code gives an empty name, neither an exception nor the name of another format.
  EXPECT_EQ(f->GetFormatName(7), "");

  struct Case {
    Params p;
    int min, max;
  };
  Params withQualifiers = P(0, 4);
  withQualifiers.qualifiersPerGroup = 3;
  // A group size of -1 answers -1 even for format 2, whose own operations would say 2 and 1024,
  // while 0 and 9 are passed on. With group size 4 and 3 qualifiers, format 0 gives 100 + 4 and
  // 200 + 3. Code 7 is unknown and answers 0.
  for (const Case& c : {Case{P(2, 0), 2, 1024}, Case{P(2, 9), 2, 1024}, Case{P(2, -1), -1, -1},
                        Case{P(1, 3), 2, 12}, Case{withQualifiers, 104, 203}, Case{P(7, 4), 0, 0},
                        Case{P(-1, -1), -1, -1}}) {
    EXPECT_EQ(f->GetMinEntrants(c.p), c.min) << c.p.formatCode << "/" << c.p.groupSize;
    EXPECT_EQ(f->GetMaxEntrants(c.p), c.max) << c.p.formatCode << "/" << c.p.groupSize;
  }

  EXPECT_EQ(f->QueryExtraLimit(P(0, 4, 0)), 0);
  EXPECT_EQ(flexCalls_, 0);  // a count of 0 does not ask the format
  // The negative count comes back as -1 and the unknown code below gives 0, both without a call to
  // a format, as the counter still at 0 shows.
  EXPECT_EQ(f->QueryExtraLimit(P(0, 4, -1)), -1);
  EXPECT_EQ(f->QueryExtraLimit(P(7, 4, 2)), 0);
  EXPECT_EQ(flexCalls_, 0);
  EXPECT_EQ(f->QueryExtraLimit(P(3, 4, 2)), 302);
  EXPECT_EQ(f->QueryExtraLimit(P(1, 4, 2)), 0);
  // Formats 3 and 1 were both asked; the 0 for format 1 is its own answer, not a shortcut of the
  // factory.
  EXPECT_EQ(flexCalls_, 2);
}

// Register answers 1 for a stored entry, 0 for a code already taken and -1 for an entry lacking a
// required operation.
TEST_F(TournamentFactoryTest, RegistrationResults) {
  CTournamentFactory* f = CTournamentFactory::GetInstance();
  const auto other = Entry(1);
  const auto name = [] { return std::string("altro"); };
  // Registered already: the first entry stays.
  EXPECT_EQ(f->Register(1, other.create, other.minimum, other.maximum, nullptr, name), 0);
  EXPECT_EQ(f->GetFormatName(1), "girone unico");
  // A missing operation (the flexible-group limit may be missing).
  EXPECT_EQ(f->Register(9, nullptr, other.minimum, other.maximum, nullptr, name), -1);
  EXPECT_EQ(f->Register(9, other.create, nullptr, other.maximum, nullptr, name), -1);
  EXPECT_EQ(f->Register(9, other.create, other.minimum, nullptr, nullptr, name), -1);
  EXPECT_EQ(f->Register(9, other.create, other.minimum, other.maximum, nullptr, nullptr), -1);
  // The four refusals left code 9 free, which is why the complete entry below can still take it.
  EXPECT_EQ(f->GetFormatName(9), "");
  EXPECT_EQ(f->Register(9, other.create, other.minimum, other.maximum, nullptr, name), 1);
  EXPECT_EQ(f->GetFormatName(9), "altro");
  EXPECT_EQ(f->QueryExtraLimit(P(9, 4, 3)), 0);  // no limit given

  // A new factory registers only what is provided.
  CTournamentFactory::DestroyInstance();
  // Code 9 was registered on the old instance directly and never provided, so it went away with
  // that instance.
  EXPECT_EQ(CTournamentFactory::GetInstance()->GetFormatName(9), "");
}

TEST_F(TournamentFactoryTest, CreateTiesTheFormatToItsCompetition) {
  CTournamentFactory* f = CTournamentFactory::GetInstance();
  // Storage that lends a distinct, suitably aligned address; the test compares the pointer and
  // never reads a competition through it.
  alignas(8) static char competitionStandIn[8];
  CGara* competition = reinterpret_cast<CGara*>(competitionStandIn);
  std::unique_ptr<CTournament> t = f->Create(competition, 3);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetCompetition(), competition);
  // The downcast holds because the create operation for code 3 in Entry makes a FakeTournament.
  EXPECT_EQ(static_cast<FakeTournament*>(t.get())->FakeCode(), 3);
  EXPECT_EQ(f->Create(competition, 7), nullptr);

  const auto e = Entry(0);
  // The create operation exists, so registration accepts it; that it yields null shows only when
  // it is called. Create then throws, whereas an unknown code such as 7 gives a null pointer.
  ASSERT_EQ(
      f->Register(
          5, [] { return std::unique_ptr<CTournament>(); }, e.minimum, e.maximum, nullptr, e.name),
      1);
  try {
    f->Create(competition, 5);
    FAIL() << "no exception";
  } catch (const std::runtime_error& ex) {
    EXPECT_STREQ(ex.what(), "unable to create new tournament");
  }
}

TEST_F(TournamentFactoryTest, AMissingFormatIsAnUnknownCodeAndAnIncompleteOneFailsTheFactory) {
  // No instance exists yet, so the withdrawal takes effect when GetInstance builds the factory
  // below.
  CTournamentFactory::WithdrawFormat(2);
  CTournamentFactory* f = CTournamentFactory::GetInstance();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Create(nullptr, 2), nullptr);
  EXPECT_EQ(f->GetFormatName(2), "");
  EXPECT_EQ(f->GetMaxEntrants(P(2, 0)), 0);
  EXPECT_EQ(f->GetFormatName(1), "girone unico");
  EXPECT_NE(f->Create(nullptr, 3), nullptr);
  // Without this the next GetInstance would return the working factory and never look at the
  // nameless entry.
  CTournamentFactory::DestroyInstance();

  // A provided entry without a name cannot be registered: the factory fails until it is mended.
  auto nameless = Entry(2);
  nameless.name = nullptr;
  CTournamentFactory::ProvideFormat(2, nameless);
  // The second attempt checks that a failed build leaves no half-made instance behind for a later
  // call to return.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      CTournamentFactory::GetInstance();
      FAIL() << "no exception";
    } catch (const std::runtime_error& ex) {
      EXPECT_STREQ(ex.what(), "factory component exception!");
    }
  }
  // Providing code 2 again replaces the nameless entry, and the next GetInstance builds a factory
  // without a DestroyInstance in between.
  CTournamentFactory::ProvideFormat(2, Entry(2));
  f = CTournamentFactory::GetInstance();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetFormatName(2), "eliminatoria diretta");
}

}  // namespace
}  // namespace qorn::test
