// The stored record "GSTU" of the format base: round trip, its exact bytes, the version gate of
// the option flags, the limits, refused records that change nothing, and a corruption loop.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "model/fake_tournament.h"
#include "model/match_test_util.h"
#include "model/memory_stream.h"
#include "model/tournament.h"

namespace qorn::test {
namespace {

// Four players are made in the order P0 to P3, and a record names an entrant by that pool index.
// Index 4 is therefore the first unknown one, and players_[i] is what a stored index i must
// resolve to.
class TournamentRecordTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    for (int i = 0; i < 4; ++i) Player("P" + std::to_string(i), 100 * i);
  }

  static void Put32(std::vector<unsigned char>& bytes, uint32_t v) {
    // Lowest byte first, whatever the byte order of the machine: 17 becomes 11 00 00 00 in
    // hexadecimal, and -1, cast by the caller, becomes four FF bytes.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
  // A record by hand: the id is 20 bytes of 0xA5.
  static std::vector<unsigned char> Record(uint8_t borrowed, int32_t seed, int32_t next,
                                           const int32_t* flags, uint32_t count,
                                           const std::vector<int32_t>& indexes) {
    // Layout with flags: tag at 0, id at 4, borrowed byte at 24, seed count at 25, next match
    // number at 29, flags at 33, entrant count at 37 and indexes from 41. With two entrants the
    // record is 41 + 8 + 2 = 51 bytes long.
    std::vector<unsigned char> bytes = {'G', 'S', 'T', 'U'};
    bytes.insert(bytes.end(), 20, 0xA5);
    bytes.push_back(borrowed);
    Put32(bytes, static_cast<uint32_t>(seed));
    Put32(bytes, static_cast<uint32_t>(next));
    // A null pointer leaves the field out altogether, which is the form of a version before the
    // flags were stored.
    if (flags != nullptr) Put32(bytes, static_cast<uint32_t>(*flags));
    // The count is written as given and not taken from the index list, so a test can make the two
    // disagree.
    Put32(bytes, count);
    for (int32_t index : indexes) Put32(bytes, static_cast<uint32_t>(index));
    // The end marker is a chunk length of 0 in two bytes; extension chunks, each with its own
    // two-byte length, would stand before it.
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
  }

  int ReadBytes(CTournament& t, std::vector<unsigned char> bytes,
                int32_t version = kCurrentDocumentVersion) {
    MemoryStream stream(std::move(bytes));
    return t.Read(stream, Pool(), version);
  }

  // A format with two entrants, seed count 1 and other settings to compare against.
  void Fill(CTournament& t) {
    // Player 2 goes in before player 0 so that pool indexes and entrant positions differ. The seed
    // count must follow the entrants, because SetSeedCount clamps it to their number.
    t.AddEntrant(players_[2].get());
    t.AddEntrant(players_[0].get());
    t.SetSeedCount(1);
    t.SetNextMatchNumber(17);
    t.SetOptionFlag(1);
    t.SetMembersBorrowed(true);
  }

  // The parts of the format that a refused record must leave as they were.
  struct Snapshot {
    CTournament::Identifier id;
    bool borrowed;
    int seed, next, entrants;
    uint32_t flags;
    // Plain pointers that hold no reference; they are compared by address and stay usable because
    // the fixture keeps the players. Entrant values are not part of the snapshot.
    std::vector<CMember*> members;
    // The defaulted comparison covers each field, so a field added here is compared without
    // further work, provided Take fills it.
    bool operator==(const Snapshot&) const = default;
  };
  static Snapshot Take(CTournament& t) {
    Snapshot s{t.GetId(),
               t.AreMembersBorrowed(),
               t.GetSeedCount(),
               t.GetNextMatchNumber(),
               t.GetEntrantCount(),
               t.GetOptionFlags(),
               {}};
    for (const CEntrant& e : t.GetEntrants()) s.members.push_back(e.member);
    return s;
  }
};

TEST_F(TournamentRecordTest, RoundTripAndExactBytes) {
  FakeTournament source;
  Fill(source);
  source.SetEntrantValue(0, 99);  // not stored: read back as 0
  MemoryStream stream;
  ASSERT_EQ(source.Write(stream), 1);

  const int32_t flags = 1;
  std::vector<unsigned char> expected = Record(1, 1, 17, &flags, 2, {2, 0});
  // The identifier of a new format comes from the random generator, so the real one replaces the
  // 20 filler bytes that start after the tag.
  std::memcpy(expected.data() + 4, source.GetId().data(), 20);
  EXPECT_EQ(stream.Bytes(), expected);

  FakeTournament copy;
  // Puts the stream back at the tag; reading would otherwise go on from where writing stopped.
  stream.Rewind();
  ASSERT_EQ(copy.Read(stream, Pool(), kCurrentDocumentVersion), 1);
  EXPECT_EQ(Take(copy), Take(source));
  EXPECT_EQ(copy.GetEntrants()[0].value, 0);
  // The format holds its own reference on what it read.
  EXPECT_EQ(players_[2]->GetRefCount(), 3);
}

TEST_F(TournamentRecordTest, OptionFlagsOnlyFromTheirVersionAndChunksSkipped) {
  FakeTournament t;
  // Version 0x40033 has no flags field, so the 1 after the match number is the entrant count and
  // the 3 is the pool index.
  ASSERT_EQ(ReadBytes(t, Record(0, 0, 5, nullptr, 1, {3}), 0x40033), 1);
  EXPECT_EQ(t.GetOptionFlags(), 0u);
  EXPECT_EQ(t.GetEntrantMember(0), players_[3].get());
  EXPECT_EQ(t.GetNextMatchNumber(), 5);

  // The same bytes are not a record of the current version.
  FakeTournament current;
  // Read as the current version, the count 1 is taken for the flags and the index 3 for the count;
  // only the two marker bytes are left for three indexes, so the record is refused.
  EXPECT_EQ(ReadBytes(current, Record(0, 0, 5, nullptr, 1, {3})), 0);

  // Extension chunks before the end marker are skipped.
  const int32_t flags = 1;
  std::vector<unsigned char> bytes = Record(0, 0, 5, &flags, 0, {});
  bytes.pop_back();
  bytes.pop_back();
  // The old marker has been taken off; in its place come a chunk of length 3 (low byte first), its
  // three bytes and a new marker.
  bytes.insert(bytes.end(), {3, 0, 'x', 'y', 'z', 0, 0});
  ASSERT_EQ(ReadBytes(current, bytes), 1);
  EXPECT_TRUE(current.GetOptionFlag());
}

TEST_F(TournamentRecordTest, EntrantCountLimit) {
  const int32_t flags = 0;
  FakeTournament t;
  // One pool index repeated throughout: duplicates are allowed, so the limit can be reached with
  // few players.
  std::vector<int32_t> indexes(kMaxEntrants, 1);
  ASSERT_EQ(ReadBytes(t, Record(1, 0, 1, &flags, kMaxEntrants, indexes)), 1);
  EXPECT_EQ(t.GetEntrantCount(), kMaxEntrants);

  // 100003 and a negative count are malformed, however many indexes follow.
  FakeTournament refused;
  // The extra index makes the record complete for its count, so the refusal comes from the limit
  // and not from missing data.
  indexes.push_back(1);
  EXPECT_EQ(ReadBytes(refused, Record(1, 0, 1, &flags, kMaxEntrants + 1, indexes)), 0);
  EXPECT_EQ(ReadBytes(refused, Record(1, 0, 1, &flags, 0xFFFFFFFFu, {})), 0);
  EXPECT_EQ(refused.GetEntrantCount(), 0);
}

TEST_F(TournamentRecordTest, MalformedRecordsChangeNothing) {
  const int32_t flags = 0;
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  std::vector<unsigned char> badTag = Record(0, 0, 1, &flags, 1, {1});
  badTag[3] = 'X';
  std::vector<unsigned char> cutChunk = Record(0, 0, 1, &flags, 1, {1});
  cutChunk.pop_back();
  cutChunk.pop_back();
  // The chunk announces 9 bytes but the record ends after one of them.
  cutChunk.insert(cutChunk.end(), {9, 0, 'x'});
  // In the cases with an unknown index and with too few entrants, good indexes come first, so a
  // reader that stored entrants as it went would leave traces in the format.
  const std::vector<Case> cases = {
      {"tag", badTag},
      {"unknown index", Record(0, 0, 1, &flags, 2, {1, 4})},
      {"missing member", Record(0, 0, 1, &flags, 1, {-1})},
      {"short entrants", Record(0, 0, 1, &flags, 3, {1, 2})},
      {"cut chunk", cutChunk},
      {"seed count above entrants", Record(0, 2, 1, &flags, 1, {1})},
      {"negative seed count", Record(0, -1, 1, &flags, 1, {1})},
      {"match number 0", Record(0, 0, 0, &flags, 1, {1})},
      {"match number too large", Record(0, 0, kMaxStoredNextMatchNumber + 1, &flags, 1, {1})},
  };
  for (const Case& c : cases) {
    FakeTournament t;
    // The format starts with settings unlike those in the records, and with its own identifier, so
    // a partial read shows in the snapshot.
    Fill(t);
    const Snapshot before = Take(t);
    EXPECT_EQ(ReadBytes(t, c.bytes), 0) << c.what;
    EXPECT_EQ(Take(t), before) << c.what;
  }
  // Every cut of a good record.
  const std::vector<unsigned char> whole = Record(0, 1, 3, &flags, 2, {1, 2});
  // The lengths run from 0 to one byte short of the whole; even a record lacking just the last
  // marker byte must be refused.
  for (size_t n = 0; n < whole.size(); ++n) {
    FakeTournament t;
    Fill(t);
    const Snapshot before = Take(t);
    std::vector<unsigned char> cut(whole.begin(), whole.begin() + static_cast<long>(n));
    EXPECT_EQ(ReadBytes(t, cut), 0) << n;
    EXPECT_EQ(Take(t), before) << n;
  }
}

TEST_F(TournamentRecordTest, TheStoredBorrowedByteNeverFreesPoolMembers) {
  // A document whose byte says the format owns its entrants: the pool and the entries still
  // hold them, and the format gives back only its own references.
  const int32_t flags = 0;
  for (uint8_t borrowed : {0, 1, 0xFF}) {
    {
      FakeTournament t;
      // Player 0 is listed twice and each entry takes a reference, which with that of the fixture
      // makes 3.
      ASSERT_EQ(ReadBytes(t, Record(borrowed, 0, 1, &flags, 3, {0, 1, 0})), 1);
      EXPECT_EQ(players_[0]->GetRefCount(), 3);
      // The byte is kept for the stored form.
      MemoryStream out;
      ASSERT_EQ(t.Write(out), 1);
      // Offset 24 is the borrowed byte, after the 4-byte tag and the 20-byte id. 0xFF must come
      // back as 0xFF, not be reduced to 1.
      EXPECT_EQ(out.Bytes()[24], borrowed);
    }
    EXPECT_EQ(players_[0]->GetRefCount(), 1);
    EXPECT_EQ(players_[1]->GetRefCount(), 1);
  }
}

TEST_F(TournamentRecordTest, AFailedWriteIsReported) {
  FakeTournament t;
  Fill(t);
  MemoryStream full;
  ASSERT_EQ(t.Write(full), 1);
  // Each limit is below the full length, so no write can succeed. Steps of 3 over the 51 bytes try
  // 0, 3 and so on up to 48.
  for (size_t limit = 0; limit < full.Bytes().size(); limit += 3) {
    MemoryStream stream;
    stream.FailAfter(static_cast<int64_t>(limit));
    EXPECT_EQ(t.Write(stream), 0) << limit;
  }
}

TEST_F(TournamentRecordTest, CorruptionLoop) {
  FakeTournament source;
  Fill(source);
  source.AddEntrant(players_[3].get());
  MemoryStream stream;
  ASSERT_EQ(source.Write(stream), 1);
  const std::vector<unsigned char> good = stream.Bytes();

  // A fixed seed makes the sequence repeatable, so a round number in a failure message leads back
  // to the same bytes.
  std::mt19937 rng(20240611u);
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<unsigned char> bytes = good;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      const size_t at = rng() % bytes.size();
      switch (rng() % 4) {
        case 0:
          bytes[at] = static_cast<unsigned char>(rng());
          break;
        case 1:
          bytes[at] ^= static_cast<unsigned char>(1u << (rng() % 8));
          break;
        case 2:
          // Cuts the record at the chosen place; at 0 this leaves nothing.
          bytes.resize(at);
          break;
        default:
          bytes.insert(bytes.begin() + static_cast<long>(at), static_cast<unsigned char>(rng()));
          break;
      }
      // Another edit would take the remainder by a size of 0. The empty record is still passed to
      // Read below.
      if (bytes.empty()) break;
    }
    FakeTournament t;
    t.AddEntrant(players_[1].get());
    const Snapshot before = Take(t);
    const int result = ReadBytes(t, bytes);
    ASSERT_TRUE(result == 0 || result == 1) << round;
    // A refusal must leave the format as it was. An accepted record need not equal the original,
    // since a changed id byte still makes a valid record, so only the rules for seed count and
    // members are checked.
    if (result == 0) {
      ASSERT_EQ(Take(t), before) << round;
    } else {
      ++accepted;
      ASSERT_LE(t.GetSeedCount(), t.GetEntrantCount());
      for (const CEntrant& e : t.GetEntrants()) ASSERT_NE(e.member, nullptr);
    }
  }
  // Without an accepted record the checks in the else branch would never have run.
  EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace qorn::test
