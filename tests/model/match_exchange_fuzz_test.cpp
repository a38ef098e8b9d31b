// Fixed-seed corruption loops over every decoder of the exchange texts: synchronisation texts,
// static scores, texts the hub applies (live score, values) and set-score texts. Each refused
// text returns one of its codes and leaves the match as it was; whatever is accepted leaves a
// match whose stored record reads back and whose result the publication writer can write.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "foundation/base64.h"
#include "match_text_test_util.h"
#include "model/match.h"

namespace qorn::test {
namespace {

// gtest builds a fresh fixture object for each test, so the generator starts again from this seed
// each time. A failing round therefore comes back with the same text, whichever tests ran before
// it.
constexpr uint32_t kSeed = 20240612;

class MatchExchangeFuzzTest : public MatchTextTest {
 protected:
  std::mt19937 rng_{kSeed};

  // Draws 0 to n - 1; n must be positive, since n = 0 would divide by zero. The plain modulo keeps
  // the sequence the same with every standard library, which std::uniform_int_distribution does
  // not promise.
  int Below(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }

  char RandomChar() {
    static const std::string kAlphabet = "0123456789abcdefABCDEF^GSLCNRYuVXab=+/ -,xQj";
    // One draw in ten yields any byte, NUL and the separator '^' included. The others come from
    // characters that occur in the texts, so that an edit can get past the first checks of a
    // decoder.
    if (Below(10) == 0) return static_cast<char>(Below(256));
    return kAlphabet[static_cast<size_t>(Below(static_cast<int>(kAlphabet.size())))];
  }

  std::string Mutate(std::string text) {
    const int ops = 1 + Below(4);
    for (int k = 0; k < ops; ++k) {
      // The position may equal the length: an insertion then appends, and the cases that need an
      // existing character do nothing. It is drawn again for each edit because the one before may
      // have shortened or emptied the text.
      const size_t at =
          text.empty() ? 0 : static_cast<size_t>(Below(static_cast<int>(text.size()) + 1));
      switch (Below(5)) {
        case 0:
          if (at < text.size()) text[at] = RandomChar();
          break;
        case 1:
          text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), RandomChar());
          break;
        case 2:
          if (at < text.size()) text.erase(at, 1 + static_cast<size_t>(Below(3)));
          break;
        case 3:
          text.resize(at);
          break;
        default:
          if (at < text.size()) text.insert(at, text.substr(at, 1 + static_cast<size_t>(Below(6))));
          break;
      }
    }
    return text;
  }

  // The matches that receive the texts.
  CTMatch Target(int which) {
    switch (which) {
      case 0:
        return Single();
      case 1:
        return Decided(Sets({{11, 9}, {8, 11}, {11, 6}, {11, 4}}));
      case 2:
        return Decided({}, 2, 2);
      case 3: {
        CTMatch m = Single();
        m.SetActive(true);
        // The leading zero opens the first game, eleven more win it 11-0, the twelfth opens the
        // second game and "01" makes that one 1-1.
        m.SetEventText("0" + std::string(12, '0') + "01");
        return m;
      }
      case 4:
        return Tie(TeamCode(0, 0));
      case 5:
        return Tie(TeamCode(0, 2));
      case 6:
        return Tie(TeamCode(0, 1));
      case 7: {
        CTMatch m = Single();
        m.SetLiveFlags(kLiveFlagNoLiveScore);
        m.SetGameKind(kLiveKindByFlag);
        return m;
      }
      default: {
        CTMatch m = Single();
        m.SetGameKind(kLiveKindDecidingTo6);
        m.SetSetsToWin(2);
        return m;
      }
    }
  }
  // One more than the highest case of Target(), whose default stands for 8. A new case needs this
  // count raised, or neither the seeds nor the loops reach it.
  static constexpr int kTargets = 9;

  // Valid synchronisation texts of matches in every status.
  std::vector<std::string> SyncSeeds() {
    std::vector<std::string> seeds;
    for (int which = 0; which < kTargets; ++which) {
      CTMatch m = Target(which);
      m.SetTable(which + 1);
      // Odd targets get a day in 1990, outside the years 2000 to 2399 that the short day form
      // covers, so the seeds hold both forms of the logistics token.
      m.SetDay(Day(1 + which, 3, which % 2 == 0 ? 2024 : 1990));
      m.SetStartSecond(which * 3000);
      m.SetSyncId(which * 1000);
      seeds.push_back(m.EncodeSyncText(false));
      seeds.push_back(m.EncodeSyncText(true));
    }
    CTMatch walkover = Decided({}, 0, 2);
    walkover.SetSideAbsence(1, 5);
    seeds.push_back(walkover.EncodeSyncText(false));
    CTMatch completed = Decided(Sets({{11, 1}, {11, 2}, {11, 3}}));
    completed.SetStatus(kMatchCompleted);
    seeds.push_back(completed.EncodeSyncText(false));
    return seeds;
  }
};

// Counts the non-empty pieces between '^' marks: "A^^B" gives 2 and an empty text 0. After the
// last piece start becomes size() + 1, which ends the loop.
int PieceCount(const std::string& text) {
  int count = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('^', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) ++count;
    start = end + 1;
  }
  return count;
}

TEST_F(MatchExchangeFuzzTest, SyncTexts) {
  const std::set<int> codes = {2,    1,    0,    -99999995, -2,   -3,   -6,   -101, -1,   -327,
                               -328, -501, -4,   -402,      -501, -502, -503, -601, -602, -201,
                               -202, -203, -204, -205,      -206, -207, -208, -210, -211};
  const std::vector<std::string> seeds = SyncSeeds();
  for (int i = 0; i < 2500; ++i) {
    std::string text = seeds[static_cast<size_t>(Below(static_cast<int>(seeds.size())))];
    if (Below(3) == 0) {
      // One token at a time, so that a refusal can be checked against the match as it was.
      const int piece = Below(PieceCount(text));
      size_t start = 0;
      // The drawn index counts non-empty pieces while this walk steps over each '^', so the two
      // agree as long as a seed has no empty piece. For the last piece end is npos and end + 1
      // wraps to 0, which no longer matters because the loop ends with that pass.
      for (int p = 0; p <= piece; ++p) {
        const size_t end = text.find('^', start);
        if (p == piece) text = text.substr(start, end == std::string::npos ? end : end - start);
        start = end + 1;
      }
    }
    text = Mutate(text);
    // The switch is static and so shared by all matches; each round sets it again. With the check
    // on, a damaged check code stops the text early, so one round in four turns it off to reach
    // the score behind it.
    CTMatch::SetSyncParticipantsCheck(Below(4) != 0);
    CTMatch m = Target(Below(kTargets));
    const std::string before = Snapshot(m);
    int result = 0;
    ASSERT_NO_THROW(result = m.DecodeSyncText(text, Below(2) == 0)) << text;
    EXPECT_EQ(codes.count(result), 1u) << result << " " << text;
    // Tokens are applied one after another and stay applied when a later one is refused, so an
    // unchanged match can be demanded of a single piece only. The pieces are counted after the
    // mutation, which may have added a '^'.
    if (result < 0 && result != CTMatch::kSyncNoScore && PieceCount(text) == 1) {
      EXPECT_EQ(Snapshot(m), before) << result << " " << text;
    }
    EXPECT_TRUE(StillReadable(m)) << text;
    EXPECT_EQ(SetPointsRefusal(m), "") << text;
  }
}

TEST_F(MatchExchangeFuzzTest, StaticScores) {
  const std::set<int> codes = {1, 0, -201, -202, -203, -204, -205, -206, -207, -208, -210, -211};
  for (int i = 0; i < 2500; ++i) {
    // The header has six bytes: status, sets to win, two outcomes, two absence masks. A braced
    // list is evaluated from left to right, so the draws keep their order.
    std::vector<unsigned char> bytes = {static_cast<unsigned char>(Below(7)),
                                        static_cast<unsigned char>(Below(6)),
                                        static_cast<unsigned char>(Below(4) == 0 ? Below(4) : 0),
                                        static_cast<unsigned char>(Below(4) == 0 ? Below(4) : 0),
                                        static_cast<unsigned char>(Below(16)),
                                        static_cast<unsigned char>(Below(16))};
    const int sets = Below(10);
    bytes.push_back(static_cast<unsigned char>(Below(8) == 0 ? Below(256) : sets));
    for (int s = 0; s < sets; ++s) {
      const bool aWins = Below(2) == 0;
      const int loser = Below(14);
      // A loser on 10 or more gives a winner two ahead, such as 12 and 14. Below that the winner
      // has 11, or in one case out of eight any value from 0 to 19, which may even be the lower
      // one.
      const int winner = loser >= 10 ? loser + 2 : (Below(8) == 0 ? Below(20) : 11);
      for (int points : {aWins ? winner : loser, aWins ? loser : winner}) {
        bytes.push_back(static_cast<unsigned char>(points >> 8));
        bytes.push_back(static_cast<unsigned char>(points & 255));
      }
    }
    bytes.resize(static_cast<size_t>(
        std::max(0, static_cast<int>(bytes.size()) - (Below(6) == 0 ? Below(8) : 0))));
    std::string text;
    Base64EncodeString(text, bytes.data(), static_cast<int>(bytes.size()), 0);
    CTMatch m = Target(Below(kTargets));
    const std::string before = Snapshot(m);
    int result = 0;
    ASSERT_NO_THROW(result = m.DecodeStaticScore(text));
    EXPECT_EQ(codes.count(result), 1u) << result;
    if (result <= 0) {
      EXPECT_EQ(Snapshot(m), before) << result;
    }
    EXPECT_TRUE(StillReadable(m)) << result;
    EXPECT_EQ(SetPointsRefusal(m), "") << result;
  }
}

TEST_F(MatchExchangeFuzzTest, TextsTheHubApplies) {
  std::set<int> codes = {1, 0, -1, -402, -501, -502, -503, -601, -602, -2020};
  // The values text uses -2001 to -2009 and -2011 to -2014; -2010 is not among the accepted codes.
  for (int code = -2009; code <= -2001; ++code) codes.insert(code);
  for (int code = -2014; code <= -2011; ++code) codes.insert(code);
  const std::string game(11, '0');
  const std::vector<std::string> seeds = {"V00X11a5b7a11b11a7b11a9",
                                          "V20X",
                                          "V0003X",
                                          "V33X",
                                          "V10X5a11b3a11b0a11",
                                          "V0000X11a2b11a3b11a4",
                                          "a0000" + std::string(12, '0'),
                                          "a0010" + ("0" + game + "0" + game + "0" + game),
                                          "a3j01230",
                                          "a0000" + std::string(12, '0') + "0102",
                                          "N"};
  for (int i = 0; i < 3000; ++i) {
    const std::string text =
        Mutate(seeds[static_cast<size_t>(Below(static_cast<int>(seeds.size())))]);
    CTMatch m = Target(Below(kTargets));
    const std::string before = Snapshot(m);
    const char* strict = Below(2) == 0 ? nullptr : (Below(2) == 0 ? "" : "1");
    int result = 0;
    ASSERT_NO_THROW(result = m.SetFromSyncText(text, strict)) << text;
    EXPECT_EQ(codes.count(result), 1u) << result << " " << text;
    if (result < 1) {
      EXPECT_EQ(Snapshot(m), before) << result << " " << text;
    }
    EXPECT_TRUE(StillReadable(m)) << text;
    EXPECT_EQ(SetPointsRefusal(m), "") << text;
  }
}

TEST_F(MatchExchangeFuzzTest, SetScoresTexts) {
  const std::vector<std::string> seeds = {"11-7, 11-9, 11-3", "11-7,9-11,11-9,11-3,0-0",
                                          "6-4,4-6,6-5", "12-10 , 3-11 ,11-9,11-13,11-2"};
  for (int i = 0; i < 2500; ++i) {
    const std::string text =
        Mutate(seeds[static_cast<size_t>(Below(static_cast<int>(seeds.size())))]);
    CTMatch m = Target(Below(kTargets));
    const std::string before = Snapshot(m);
    bool applied = false;
    // c_str() ends at a NUL that the mutation may have put in, so the decoder then sees a shorter
    // text. One round in three passes false, which asks for a check without applying.
    ASSERT_NO_THROW(applied = m.ApplySetScoresText(text.c_str(), Below(3) != 0)) << text;
    if (!applied) {
      EXPECT_EQ(Snapshot(m), before) << text;
    }
    EXPECT_TRUE(StillReadable(m)) << text;
    EXPECT_EQ(SetPointsRefusal(m), "") << text;
  }
}

}  // namespace
}  // namespace qorn::test
