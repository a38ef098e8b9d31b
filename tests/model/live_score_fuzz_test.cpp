// Malformed input for every reader of live-score texts: random and mutated texts are refused
// with their codes and leave the record as it was; whatever is taken replays and travels again.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "model/live_score.h"
#include "model/live_score_test_util.h"

namespace qorn {
namespace {

using live_test::ExpectSameRecord;
using live_test::GameEvents;
using live_test::MakeRecord;
using live_test::ReplayOf;
using live_test::SameRecord;

// Each test gets a fresh fixture, so the generator restarts from its fixed seed and a failing
// round comes back the same on every run, whichever tests ran before it.
class LiveScoreFuzz : public live_test::LiveScoreTest {
 protected:
  std::mt19937 m_random{20240611};

  // Gives 0 to n - 1. n must be positive, since a remainder by zero is undefined; callers with a
  // possibly empty text check that first.
  int Below(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }

  // The length runs from 0 to maxLength inclusive, so empty texts are tried too. A character
  // listed several times in the alphabet is drawn that much more often.
  std::string RandomText(const std::string& alphabet, int maxLength) {
    std::string text;
    const int length = Below(maxLength + 1);
    for (int n = 0; n < length; ++n)
      text += alphabet[static_cast<size_t>(Below(static_cast<int>(alphabet.size())))];
    return text;
  }

  // Changes, inserts or removes a few characters.
  std::string Mutate(std::string text, const std::string& alphabet) {
    // One to three edits keep the text close to a valid one, so that it gets past the first checks
    // of a decoder more often than pure noise would. An edit may also draw the character already
    // there and change nothing.
    const int edits = 1 + Below(3);
    for (int e = 0; e < edits; ++e) {
      const char c = alphabet[static_cast<size_t>(Below(static_cast<int>(alphabet.size())))];
      // The position is always that of an existing character, so an insertion lands before it and
      // not after the last one. An empty text takes position 0, because Below(0) would divide by
      // zero.
      const size_t at =
          text.empty() ? 0 : static_cast<size_t>(Below(static_cast<int>(text.size())));
      switch (Below(3)) {
        case 0:
          if (!text.empty()) text[at] = c;
          break;
        case 1:
          text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
          break;
        default:
          if (!text.empty()) text.erase(at, 1);
          break;
      }
    }
    return text;
  }

  // A live record the decoders write into.
  static CLiveScore Target(int kind) {
    // Events, options, doubles word and timer are all filled in, so a decoder that writes some
    // fields before it refuses a text is caught by the comparison with the earlier copy.
    CLiveScore record =
        MakeRecord(kind, 3, "0" + GameEvents(11, 6) + "01", kLiveOptTimeoutA | kLiveOptDoubles);
    record.SetDoublesWord(0x3C);
    record.SetTimer(true, 0, 1);
    return record;
  }

  // What every accepted text must give: a record that replays, whose closing characters are the
  // program's own, and whose texts read back to the same record.
  static void CheckTaken(const CLiveScore& record) {
    // ASSERT macros need a function returning void, and a failure here leaves only this function:
    // the calling loop goes on with its next statement.
    const CLiveScoreState state = ReplayOf(record);
    ASSERT_GE(state.result, 0);
    // Works on a copy and expects no change: a decoder must already leave the closing characters
    // in their canonical form.
    CLiveScore canonical = record;
    ASSERT_GE(canonical.CanonicaliseEventText(), 0);
    ASSERT_EQ(canonical.GetEventText(), record.GetEventText());
    const std::string compact = record.EncodeCompact();
    ASSERT_EQ(compact.find_first_of("\r\n"), std::string::npos);
    // A blank record takes the compact text, so the events can come from nothing but that text.
    CLiveScore again;
    ASSERT_EQ(again.DecodeCompact(compact), 1);
    ASSERT_EQ(again.GetEventText(), record.GetEventText());
    CLiveScore synced = record;
    ASSERT_EQ(synced.SetFromSyncText(record.GetSyncText()), 1);
    ASSERT_EQ(synced.GetEventText(), record.GetEventText());
  }
};

TEST_F(LiveScoreFuzz, CompactForm) {
  // Any answer outside this set fails the test and prints the text that caused it. Only 1 means
  // the text was taken.
  const std::set<int> codes = {1, -501, -1, -2, -3, -4, -402, -501, -502, -503};
  const std::string base64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
  const std::string noise = base64 + " \r\n!^-_.";
  std::vector<std::string> seeds;
  for (const int kind : {0, 1, 2}) {
    for (const bool doubles : {false, true}) {
      // Kind 2 needs its own events because its games end on the flag: in 000021011 the flag comes
      // at 3-0 and wins, the next 1 closes the game, and 011 leaves the second game at 1-2.
      CLiveScore record =
          MakeRecord(kind, 2, kind == 2 ? "000021011" : "0" + GameEvents(11, 8) + "0110",
                     doubles ? kLiveOptDoubles : 0);
      seeds.push_back(record.EncodeCompact());
    }
  }
  int taken = 0;
  for (int round = 0; round < 3000; ++round) {
    // Kind goes by thirds and the text source by quarters, so every kind meets both sources within
    // twelve rounds. That gives 750 texts of pure noise and 2250 mutated seeds, and a seed may
    // come from another kind than the target.
    const int kind = round % 3;
    const std::string text =
        round % 4 == 0
            ? RandomText(noise, 40)
            : Mutate(seeds[static_cast<size_t>(Below(static_cast<int>(seeds.size())))], base64);
    CLiveScore record = Target(kind);
    const CLiveScore before = record;
    const int code = record.DecodeCompact(text);
    ASSERT_TRUE(codes.count(code)) << code << " " << text;
    if (code == 1) {
      ++taken;
      CheckTaken(record);
    } else {
      ASSERT_TRUE(SameRecord(record, before)) << text;
    }
  }
  // Guards the test itself: if nearly every text were refused, CheckTaken would hardly run and the
  // loop would prove little.
  EXPECT_GT(taken, 100);
}

TEST_F(LiveScoreFuzz, SyncText) {
  const std::string events = "0120\r\n^x";
  const std::string any = "0123456789abcdefABCDEFj a\r\n^";
  std::vector<std::string> seeds;
  for (const int kind : {0, 1, 2}) {
    CLiveScore record = MakeRecord(
        kind, 3, kind == 2 ? "0000210110" : "0" + GameEvents(11, 3) + "011", kLiveOptTimeoutB);
    record.SetGameKindFlags(static_cast<uint32_t>(kind == 2 ? 2 : kind));
    seeds.push_back(record.GetSyncText());
  }
  int taken = 0;
  for (int round = 0; round < 3000; ++round) {
    const int kind = round % 3;
    std::string text;
    switch (round % 3) {
      case 0:
        text = "a" + RandomText(any, 16);
        break;
      case 1:
        // Up to four hex digits and then up to thirty event characters: closer to the expected
        // shape than case 0, but still free in length and content.
        text = "a" + RandomText("0123456789abcdef", 4) + RandomText(events, 30);
        break;
      default:
        text = Mutate(seeds[static_cast<size_t>(Below(static_cast<int>(seeds.size())))],
                      events + "0123456789abcdefj");
        break;
    }
    CLiveScore record = Target(kind);
    const CLiveScore before = record;
    const int code = record.SetFromSyncText(text);
    // A result of 0 is allowed but counts with the refusals below: the record may change only when
    // the call returns 1.
    ASSERT_TRUE(code == 1 || code == 0 || code == -402 || (code <= -501 && code >= -503))
        << code << " " << text;
    if (code == 1) {
      ++taken;
      CheckTaken(record);
      // The input alphabets contain these characters on purpose; a text that is taken must not
      // carry them into the stored events.
      ASSERT_EQ(record.GetEventText().find_first_of("^\r\nx"), std::string::npos) << text;
    } else {
      ASSERT_TRUE(SameRecord(record, before)) << text;
    }
  }
  EXPECT_GT(taken, 100);
}

TEST_F(LiveScoreFuzz, EventTexts) {
  // Five of the thirteen characters are 0 and four are 1, so games do get finished and later
  // events are reached, while the flag and the foreign characters stay rare.
  const std::string alphabet = "0000011112\n^x";
  const std::set<int> codes = {0, 1, 2, -2, -101, -102, -103};
  for (int round = 0; round < 3000; ++round) {
    const int kind = round % 3;
    // Runs through 1 to 4, the whole permitted range, and meets each kind within twelve rounds.
    const int gamesToWin = 1 + round % 4;
    const std::string text = RandomText(alphabet, 120);
    CLiveScore record = MakeRecord(kind, gamesToWin, "");
    std::string converted;
    const int result = ConvertOldEventText(text, record.GetFormat(), converted);
    ASSERT_TRUE(codes.count(result)) << result;
    // A result of 0 or more is also the outcome of the match, 0 or 1 for the winning side and 2
    // for an open match, so the converted text must replay to the same number.
    if (result >= 0) {
      record.SetEventText(converted);
      ASSERT_EQ(ReplayOf(record).result, result) << text;
    }
    // The same characters taken one by one: a refused one leaves the text as it was.
    CLiveScore live = MakeRecord(kind, gamesToWin, "");
    for (const char c : text) {
      const std::string before = live.GetEventText();
      const int added = live.AddEvent(c);
      ASSERT_TRUE(added == kLiveErrAddRefused || (added >= 0 && added <= 2));
      if (added < 0) {
        ASSERT_EQ(live.GetEventText(), before);
      }
    }
    const CLiveScoreState state = ReplayOf(live);
    ASSERT_GE(state.result, 0);
    // Every game the points ended is a set taken as one entered by hand, with the same winner:
    // the result dialog and the peers accept what the point buttons produce.
    const CLiveScoreFormat format = live.GetFormat();
    for (int i = 0; i < CountDecidedGames(state, format); ++i) {
      const CSetScore& game = state.games[static_cast<size_t>(i)];
      // Winner alone would accept a game played on too long: 15-11 in kind 0 gives winner 1 but
      // validates as 0. Equality shows that the replay stopped each game at its deciding point.
      ASSERT_EQ(game.Validate(format.GameKindAt(i)), game.Winner(format.GameKindAt(i)))
          << game.pointsA << "-" << game.pointsB << " kind " << format.GameKindAt(i);
    }
    // Trimming a raw text leaves one that replays.
    CLiveScore raw = MakeRecord(kind, gamesToWin, text);
    const int replays = raw.TrimToValid();
    ASSERT_GE(replays, 1);
    ASSERT_GE(ReplayOf(raw).result, 0);
    // Trimming may only cut at the end, so what is left must be a prefix of the input, character
    // for character.
    ASSERT_EQ(raw.GetEventText(), text.substr(0, raw.GetEventText().size()));
  }
}

}  // namespace
}  // namespace qorn
