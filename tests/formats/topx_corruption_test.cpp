// Damaged stage records: a fixed-seed loop of byte changes, overwritten counts and cuts over
// the records of every play. A read either succeeds (and the play stays usable) or fails and
// leaves the play exactly as it was.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engines/standings.h"
#include "formats/serpentined_matches.h"
#include "formats/top12_play.h"
#include "formats/top8_play.h"
#include "formats/topab_play.h"
#include "foundation/prng.h"
#include "topx_test_util.h"

namespace qorn {
namespace {

using test::EntriesOf;
using test::MakePlayers;

// Checks that reading a damaged stage record is all or nothing. Each test builds a source play in
// a given state and writes it, then passes the bytes to RunLoop with a factory for fresh readers.
// RunLoop damages the bytes once per iteration through Mutate, reads them into a new reader and
// either exercises the result or compares the reader's output from before and after the refused
// read. The generator is shared and seeded at the start of each loop, so the order of draws
// decides which damage a given iteration sees. An empty record comes back from Mutate unchanged.
std::vector<unsigned char> Mutate(const std::vector<unsigned char>& in, CPRNG& rng) {
  std::vector<unsigned char> out = in;
  if (out.empty()) return out;
  switch (rng.Modulo(4)) {
    case 0:  // a few random bytes
      // The count is drawn once, before the loop, and lies between 1 and 4. The same position may
      // be drawn twice, and a new byte may equal the old one, so this case can leave the record as
      // it was.
      for (unsigned k = 0, n = 1 + rng.Modulo(4); k < n; ++k) {
        out[rng.Modulo(static_cast<unsigned>(out.size()))] =
            static_cast<unsigned char>(rng.NextUInt32());
      }
      break;
    case 1: {  // an aligned word becomes an extreme count
      const int32_t values[] = {-1, 0, 1, 2, 3, 12, 13, 255, 4096, 0x7FFFFFFF, INT32_MIN};
      const size_t at = rng.Modulo(static_cast<unsigned>(out.size()));
      // The 11 must match the length of the list above; change both together.
      const int32_t v = values[rng.Modulo(11)];
      // The value goes in low byte first, so 255 becomes FF 00 00 00. Near the end only the bytes
      // that fit are written: at size - 2, just the two low ones.
      for (size_t b = 0; b < 4 && at + b < out.size(); ++b) {
        out[at + b] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * b));
      }
      break;
    }
    case 2:  // cut short
      // The new length is between 0 and size - 1, so at least one byte goes and the record may end
      // up empty.
      out.resize(rng.Modulo(static_cast<unsigned>(out.size())));
      break;
    default:  // a byte removed
      // Bytes after the removed one move down by one, so later fields are read from shifted
      // positions.
      out.erase(out.begin() + rng.Modulo(static_cast<unsigned>(out.size())));
      break;
  }
  return out;
}

// Runs the loop: make() builds a fresh reader in the state the record expects, its write and
// read; after a failed read the reader must write what it wrote before.
struct Reader {
  // Must return 1 on a fresh reader too, because RunLoop takes its reference copy before any read.
  std::function<int(CMyFile&)> write;
  std::function<int(CMyFile&)> read;
  // Called only after a read that returned 1.
  std::function<void()> exercise;
};

// The assertions in here end only this function when they fail; the calling test carries on, for
// example with its next state.
void RunLoop(const std::vector<unsigned char>& record, const std::function<Reader()>& make,
             uint32_t seed, int iterations) {
  test::SeedRandomWith(seed);
  CPRNG& rng = *CPRNG::GetInstance();
  int failed = 0;
  for (int i = 0; i < iterations; ++i) {
    const std::vector<unsigned char> bytes = Mutate(record, rng);
    Reader r = make();
    // The reference copy has to be taken before the read, since a failed read is judged against it
    // byte for byte.
    CMyMemFile before;
    ASSERT_EQ(r.write(before), 1);
    CMyMemFile in(bytes);
    const int result = r.read(in);
    // Only 1 counts as success. Accepted bytes may still differ from the original record, so no
    // content is compared: the exercise and the second write just have to run through.
    if (result == 1) {
      r.exercise();
      CMyMemFile after;
      r.write(after);
    } else {
      ++failed;
      CMyMemFile after;
      ASSERT_EQ(r.write(after), 1);
      ASSERT_EQ(after.Bytes(), before.Bytes()) << "iteration " << i;
    }
  }
  // Guards against a loop that proves nothing, where no damaged record was ever refused.
  EXPECT_GT(failed, 0);
}

TEST(TopXCorruption, SerpentineStageRecords) {
  auto players = MakePlayers(12);
  int32_t counter = 1;
  CSerpentinedMatches stage(12, &counter, 0);
  for (const auto& p : players) stage.AddPlayer(p.get());
  stage.BuildMatches("");
  // One finished match among undecided ones puts both kinds in the record.
  test::Decide(stage.GetMatch(0), 0);
  CMyMemFile file;
  ASSERT_EQ(stage.Write(file), 1);
  // Owns the current reader. Assigning a new one destroys the previous, so the raw pointer held by
  // the lambdas is valid only until the next make() call.
  auto holder = std::make_shared<std::unique_ptr<CSerpentinedMatches>>();
  RunLoop(
      file.Bytes(),
      [&]() {
        *holder = std::make_unique<CSerpentinedMatches>(4, &counter, 0);
        CSerpentinedMatches* s = holder->get();
        return Reader{[s](CMyFile& f) { return s->Write(f); },
                      [s, &players](CMyFile& f) {
                        return s->Read(f, test::PoolOf(players), test::kNewestVersion);
                      },
                      [s]() {
                        s->ComputeStandings();
                        std::vector<CStandingsRowOut> rows;
                        CTopXInterface::CollectStandingsRows(s, rows);
                      }};
      },
      1u, 400);
}

TEST(TopXCorruption, Top8Records) {
  auto players = MakePlayers(8);
  // Each pass writes a record from one state: provisional, then started with one match decided.
  for (bool started : {false, true}) {
    int32_t counter = 1;
    CTop8Play source;
    source.SetTopMode(0);
    CTopXInitContext ctx;
    ctx.counter = &counter;
    ASSERT_EQ(source.Init(ctx), 1);
    ASSERT_EQ(source.FillProvisional(EntriesOf(players), 4), 1);
    if (started) {
      ASSERT_EQ(source.Start(EntriesOf(players), 8), 1);
      test::Decide(source.GetStageMatch(0, 0), 1);
    }
    CMyMemFile file;
    ASSERT_EQ(source.Write(file), 1);
    auto holder = std::make_shared<std::unique_ptr<CTop8Play>>();
    RunLoop(
        file.Bytes(),
        [&]() {
          *holder = std::make_unique<CTop8Play>();
          CTop8Play* p = holder->get();
          p->SetTopMode(0);
          // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
          // lambda must return a Reader.
          EXPECT_EQ(p->Init(ctx), 1);
          EXPECT_EQ(p->FillProvisional(EntriesOf(players), 4), 1);
          // Only the flag is set and Start is not called, so a started record is read over
          // provisional contents.
          p->SetStarted(started ? 1 : 0);
          return Reader{[p](CMyFile& f) { return p->Write(f); },
                        [p, &players](CMyFile& f) {
                          return p->Read(f, test::PoolOf(players), test::kNewestVersion);
                        },
                        [p]() {
                          p->ApplyPlayableFlags();
                          std::vector<CStandingsRowOut> rows;
                          p->CollectStandings(0, rows);
                        }};
        },
        started ? 2u : 3u, 300);
  }
}

TEST(TopXCorruption, Top12Records) {
  auto players = MakePlayers(12);
  // States build on each other: 0 is provisional, 1 started, 2 has stages 0 and 1 played and one
  // step taken, 3 also has stage 2 played and a second step.
  for (int state = 0; state < 4; ++state) {
    int32_t counter = 1;
    CTopXInitContext ctx;
    ctx.counter = &counter;
    CTop12Play source;
    ASSERT_EQ(source.Init(ctx), 1);
    ASSERT_EQ(source.FillProvisional(EntriesOf(players), 8), 1);
    if (state >= 1) {
      // Ten of the twelve players enter, and the expected result here is 2, not the 1 of the other
      // plays.
      ASSERT_EQ(source.Start(EntriesOf(players, 0, 10), 10), 2);
    }
    auto playStage = [&](int s) {
      // Iterates by reference so that Decide changes the source's own matches. BetterSide lets a
      // missing player or placeholder lose.
      for (CTMatch& m : source.GetStageMatches(s)->GetMatchVector()) {
        test::Decide(&m, test::BetterSide(m));
      }
    };
    if (state >= 2) {
      playStage(0);
      playStage(1);
      ASSERT_GE(source.Step(+1), 1);
    }
    if (state >= 3) {
      playStage(2);
      ASSERT_GE(source.Step(+1), 1);
    }
    CMyMemFile file;
    ASSERT_EQ(source.Write(file), 1);
    auto holder = std::make_shared<std::unique_ptr<CTop12Play>>();
    RunLoop(
        file.Bytes(),
        [&]() {
          *holder = std::make_unique<CTop12Play>();
          CTop12Play* p = holder->get();
          EXPECT_EQ(p->Init(ctx), 1);
          EXPECT_EQ(p->FillProvisional(EntriesOf(players), 8), 1);
          // The steps are not replayed on the reader, so even a record from state 3 is read over a
          // provisional play.
          p->SetStarted(state >= 1 ? 1 : 0);
          return Reader{[p](CMyFile& f) { return p->Write(f); },
                        [p, &players](CMyFile& f) {
                          return p->Read(f, test::PoolOf(players), test::kNewestVersion);
                        },
                        [p]() {
                          p->ApplyPlayableFlags();
                          p->RecomputeStage();
                          for (int s = 0; s < 4; ++s) {
                            std::vector<CStandingsRowOut> rows;
                            p->CollectStandings(s, rows);
                          }
                          // What a damaged but accepted record allows is not known beforehand, so
                          // the step is taken only if the play permits it.
                          if (p->CanStep(+1)) p->Step(+1);
                        }};
        },
        10u + static_cast<uint32_t>(state), 250);
  }
}

TEST(TopXCorruption, TopABRecords) {
  auto players = MakePlayers(20);
  int32_t counter = 1;
  CTopXInitContext ctx;
  ctx.counter = &counter;
  ctx.entrants = 20;
  ctx.groupCount = 5;
  ctx.seats = 10;
  for (bool started : {false, true}) {
    CTopABPlay source;
    ASSERT_EQ(source.Init(ctx), 1);
    if (started) {
      std::vector<CMember*> upper;
      std::vector<CMember*> lower;
      for (int i = 0; i < 20; ++i)
        (i < 10 ? upper : lower).push_back(players[static_cast<size_t>(i)].get());
      std::vector<CEntrant> list;
      std::vector<CEntrant> seats;
      ASSERT_TRUE(BuildTopABDrawSeats({}, upper, 4, seats));
      // The upper draw is copied out before the next call reuses the seats vector for the lower
      // one. Start is told 32, 16 for each draw of 10 players.
      list = seats;
      ASSERT_TRUE(BuildTopABDrawSeats({}, lower, 4, seats));
      list.insert(list.end(), seats.begin(), seats.end());
      ASSERT_EQ(source.Start(list, 32), 1);
      // Has to come before the loop, which decides only matches marked playable.
      source.ApplyPlayableFlags();
      for (int i = 0; i < 16; ++i) {
        CTMatch* m = source.GetStageMatch(0, i);
        if (m->GetStatus() == kMatchPlayable) test::Decide(m, test::BetterSide(*m));
      }
      source.PropagateResults();
    }
    CMyMemFile file;
    ASSERT_EQ(source.Write(file), 1);
    auto holder = std::make_shared<std::unique_ptr<CTopABPlay>>();
    RunLoop(
        file.Bytes(),
        [&]() {
          *holder = std::make_unique<CTopABPlay>();
          CTopABPlay* p = holder->get();
          EXPECT_EQ(p->Init(ctx), 1);
          p->SetStarted(started ? 1 : 0);
          return Reader{[p](CMyFile& f) { return p->Write(f); },
                        [p, &players](CMyFile& f) {
                          return p->Read(f, test::PoolOf(players), test::kNewestVersion);
                        },
                        [p]() {
                          // Flags are refreshed before each column and results propagated after
                          // it, so a match filled by an earlier column can be decided in the same
                          // pass.
                          for (int k = 0; k < 3; ++k) {
                            p->ApplyPlayableFlags();
                            for (int c = 0; c < p->GetColumnCount(); ++c) {
                              for (int i = 0; i < p->GetStageMatchCount(c); ++i) {
                                CTMatch* m = p->GetStageMatch(c, i);
                                if (m->GetStatus() == kMatchPlayable && p->CanSetResult(c, i) &&
                                    m->GetParticipant(0) != nullptr &&
                                    m->GetParticipant(1) != nullptr) {
                                  test::Decide(m, 0);
                                }
                              }
                              p->PropagateResults();
                            }
                          }
                          std::vector<CStandingsRowOut> rows;
                          // Asks for the last column, the one that has standings in this kind of
                          // play.
                          p->CollectStandings(p->GetColumnCount() - 1, rows);
                          p->IsFinished();
                        }};
        },
        started ? 20u : 21u, 300);
  }
}

}  // namespace
}  // namespace qorn
