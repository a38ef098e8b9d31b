/*
 * Checks the publication stream format from both ends: trees built in memory are written, read
 * back and compared, and byte strings assembled by hand are decoded for a range of file versions.
 * The hand-made bytes start from the little-endian helpers, are wrapped into nodes by StreamNode
 * and joined by StreamOldTree, which adds or leaves out fields according to the version it is
 * given. They then go through Read, which passes that version to the decoder, so builder and
 * reader have to be given the same number. The remaining tests work on nodes directly and check
 * lookups, refused payloads and the counting of decided matches in each phase of a tournament.
 */
#include <gtest/gtest.h>

#include "publish/stream_test_util.h"

namespace qorn {
namespace {

using test::StreamBytes;
using test::StreamConcat;
using test::StreamErrorOf;

// Byte builders of the older payload forms, written here by hand from the format's description
// so that the decoders are checked against bytes they did not write.
void StreamPut32(std::vector<uint8_t>& out, uint32_t v) {
  // Lowest byte first, whatever the byte order of the machine: 300 is 0x12C and goes out as 2C 01
  // 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Only the low 16 bits are kept. A value above 65535 loses its upper part without any error, so
// callers must stay within that range.
void StreamPut16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
// The length is counted in bytes, not in characters, so accented UTF-8 letters count more than
// once. There is no terminator; the reader depends on the length alone.
void StreamPutText(std::vector<uint8_t>& out, const std::string& text) {
  StreamPut16(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}
// Layout of a node: 16-bit type, 32-bit payload size, payload, 32-bit child count, the complete
// child nodes, and a closing zero byte. A node without payload and children therefore takes 2 + 4
// + 4 + 1 = 11 bytes. The payload size leaves the children out.
std::vector<uint8_t> StreamNode(int type, const std::vector<uint8_t>& payload,
                                const std::vector<std::vector<uint8_t>>& children = {}) {
  std::vector<uint8_t> out;
  StreamPut16(out, static_cast<uint32_t>(type));
  StreamPut32(out, static_cast<uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  StreamPut32(out, static_cast<uint32_t>(children.size()));
  for (const auto& c : children) out.insert(out.end(), c.begin(), c.end());
  out.push_back(0);
  return out;
}

// A tree as a file of that version holds it: a database of two entries, one competition of
// groups then knock-out with a scheduled group match and a drawn team tie in the bracket.
std::vector<uint8_t> StreamOldTree(uint32_t v) {
  // The version thresholds below each change one field: 0x10005 widens the competition's type id,
  // 0x10006 adds the tree count, 0x10007 the schedule, 0x10008 the tie flags and 0x1000B the lists
  // of ids. Fields have no tags, so one written for the wrong version shifts all that follows it
  // in the payload.
  std::vector<uint8_t> meeting;
  for (const char* t : {"org", "Meeting", "Place", "Second", "CODE", "Notes"})
    StreamPutText(meeting, t);
  StreamPut32(meeting, 2025);
  StreamPut32(meeting, 8);
  StreamPut32(meeting, 77);
  StreamPutText(meeting, "ABCDEF123456");

  std::vector<uint8_t> db;
  StreamPut32(db, 2);
  StreamPutText(db, "Rossi Mario");
  // From 0x1000B a 16-bit count comes before the ids of an entry. Earlier files hold exactly one
  // id and no count, which is why the pair below keeps only 21 in that form.
  if (v >= 0x1000B) StreamPut16(db, 1);
  StreamPut32(db, 11);
  StreamPutText(db, "Bianchi/Verdi");
  if (v >= 0x1000B) {
    StreamPut16(db, 2);
    StreamPut32(db, 21);
    StreamPut32(db, 22);
  } else {
    StreamPut32(db, 21);
  }

  std::vector<uint8_t> gara = {0};
  StreamPutText(gara, "Singolare");
  StreamPutText(gara, "S/1*");
  StreamPut32(gara, 2461000);
  // The older form has a single byte for the type id and cannot hold 300, so it gets 44, which is
  // also what remains of 300 when cut to eight bits (300 - 256).
  if (v >= 0x10005) {
    StreamPut32(gara, 300);
  } else {
    gara.push_back(44);
  }
  gara.push_back(1);

  // A scheduled group match, 3-0.
  std::vector<uint8_t> match = {0x80 | (3 << 1)};
  StreamPut32(match, 1);
  if (v >= 0x10007) {
    // Two values share one word: 36000 is below 2^17 = 131072, so it stays clear of the table
    // number 4 placed from bit 17 upwards. OlderVersionsDecode reads that 4 back as m_table.
    StreamPut32(match, (4u << 17) | 36000u);
    StreamPut32(match, (600u << 16) | 7u);
    StreamPut32(match, 2461000);
  }
  const std::vector<uint8_t> unit1 =
      StreamBytes({1, 0, 2, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xD0, 1, 1, 1});
  // Differs from unit1 in the last three bytes only, 0xFF in place of 1, which turns the result to
  // the other side. One of each makes the 1-1 of the tie below.
  const std::vector<uint8_t> unit2 =
      StreamBytes({1, 0, 2, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xD0, 0xFF, 0xFF, 0xFF});
  StreamPut16(match, static_cast<uint32_t>(unit1.size()));
  match.insert(match.end(), unit1.begin(), unit1.end());
  std::vector<uint8_t> list;
  // A list is a 16-bit count followed by its matches, each behind its own 16-bit size. The bracket
  // level further down is put together in the same way.
  StreamPut16(list, 1);
  StreamPut16(list, static_cast<uint32_t>(match.size()));
  list.insert(list.end(), match.begin(), match.end());
  const std::vector<uint8_t> rank = StreamBytes({1, 7, 1, 0, 2, 1, 0, 0, 0});
  // 0xE9 is the byte the reader expects in front of a round; PayloadRefusals shows 0xE8 being
  // turned down. Two blocks follow, matches and then ranking, each behind a 32-bit size.
  std::vector<uint8_t> round = {0xE9};
  StreamPut32(round, static_cast<uint32_t>(list.size()));
  round.insert(round.end(), list.begin(), list.end());
  StreamPut32(round, static_cast<uint32_t>(rank.size()));
  round.insert(round.end(), rank.begin(), rank.end());

  // A team tie 1-1, drawn and given to side 2 by its flags where the file has them.
  std::vector<uint8_t> tie = {1 | (3 << 1)};
  StreamPut32(tie, 2);
  if (v >= 0x10008) StreamPut32(tie, 3);
  // The ids of both sides are packed into one word, side 1 in the low half and side 2 in the high
  // half: 3 and 4 give 0x00040003.
  StreamPut32(tie, 3u | (4u << 16));
  tie.push_back(2);
  for (const auto* u : {&unit1, &unit2}) {
    StreamPut16(tie, static_cast<uint32_t>(u->size()));
    tie.insert(tie.end(), u->begin(), u->end());
  }
  std::vector<uint8_t> level;
  StreamPut16(level, 1);
  StreamPut16(level, static_cast<uint32_t>(tie.size()));
  level.insert(level.end(), tie.begin(), tie.end());
  std::vector<uint8_t> elimin;
  // The first 1 is the number of trees, the second the number of levels in the tree. Files before
  // 0x10006 begin directly with the levels and hold one tree.
  if (v >= 0x10006) elimin.push_back(1);
  elimin.push_back(1);
  StreamPut32(elimin, static_cast<uint32_t>(level.size()));
  elimin.insert(elimin.end(), level.begin(), level.end());
  elimin.push_back(0);

  // The tests fetch nodes by position, so the order of children matters: database 0 and
  // competition 1 under the root, round set 0 and knock-out 1 under the tournament.
  return StreamNode(kStreamTypeManifestazione, meeting,
                    {StreamNode(kStreamTypeDatabase, db),
                     StreamNode(kStreamTypeGara, gara,
                                {StreamNode(kStreamTypeTorneoMX, {},
                                            {StreamNode(kStreamTypeRoundSet, {0, 0},
                                                        {StreamNode(kStreamTypeRound, round)}),
                                             StreamNode(kStreamTypeElimin, elimin)})})});
}

class StreamTypesTest : public test::StreamTest {
 protected:
  static std::unique_ptr<CStreamObj> Read(const std::vector<uint8_t>& bytes, uint32_t version,
                                          std::string* error = nullptr) {
    // The decoder learns the version only from this context, since the bytes built here carry no
    // version of their own.
    const StreamHeader context{version, 0};
    std::string text;
    std::unique_ptr<CStreamObj> root = DeserializeBranch(bytes, &context, text);
    // The text is handed over after a success too, and is then empty. ReadError relies on this
    // when it reports "" for a payload that was accepted.
    if (error != nullptr) *error = text;
    return root;
  }
  static std::string ReadError(const std::vector<uint8_t>& bytes, uint32_t version) {
    std::string error;
    Read(bytes, version, &error);
    return error;
  }
};

TEST_F(StreamTypesTest, TreeOfEveryTypeRoundTrips) {
  std::unique_ptr<CStreamObj> tree = test::StreamSampleTree();
  const std::vector<uint8_t> bytes = test::StreamTreeBytes(tree.get());
  std::string error;
  std::unique_ptr<CStreamObj> back = Read(bytes, kStreamVersionCurrent, &error);
  ASSERT_NE(back, nullptr) << error;
  // Equal bytes prove little about a mistake that writer and reader share, such as two swapped
  // fields. The values checked one by one below cover that case.
  EXPECT_EQ(test::StreamTreeBytes(back.get()), bytes);
  for (int type = 1; type < kStreamTypeCount; ++type) {
    // Both trees are still alive, so a type found in the sample counts at least once for each. The
    // bound is a minimum because a type may occur several times in a tree, as the competitions at
    // positions 3, 5 and 6 do.
    EXPECT_GE(GetStreamObjCounter(type), 2) << "type " << type;
  }

  auto* root = static_cast<CStreamManifestazione*>(back.get());
  ASSERT_EQ(root->GetTypeId(), kStreamTypeManifestazione);
  EXPECT_EQ(root->m_place, "Città di Castello");
  EXPECT_EQ(root->m_notes, "Note: \"tutte\" le gare");
  EXPECT_EQ(root->m_tournamentId, 77);
  EXPECT_EQ(root->m_meetingId, "ABCDEF123456");
  ASSERT_NE(root->GetDatabase(), nullptr);
  EXPECT_EQ(root->GetDatabase()->GetCount(), 9);
  // Asserted, not just expected, because the children are then taken by index up to 6 and cast
  // without a check of their type.
  ASSERT_EQ(root->GetChildCount(), 7u);
  EXPECT_EQ(static_cast<CStreamTestObj*>(root->GetChildAt(1))->m_text, "prova");

  auto* sg = static_cast<CStreamGara*>(root->GetChildAt(3));
  EXPECT_EQ(sg->m_sigla, "SG1");
  EXPECT_EQ(sg->m_typeId, 301);
  CStreamTorneo* sgT = sg->FindTournament();
  ASSERT_NE(sgT, nullptr);
  EXPECT_EQ(sgT->GetTypeId(), kStreamTypeTorneoSG);
  auto* round = static_cast<CStreamRound*>(sgT->GetChild(0)->GetChildAt(0));
  ASSERT_EQ(round->m_matches.Count(), 3u);
  EXPECT_EQ(round->m_matches.CountScheduled(), 1);
  EXPECT_EQ(round->m_matches.m_matches[0].GetWinnerScoreText(), "5,-9,9,10");
  EXPECT_EQ(round->m_matches.m_matches[1].GetDetailText(), "[gioc.2 assente]");
  EXPECT_EQ(round->m_matches.m_matches[2].m_referee, -1);
  EXPECT_EQ(round->m_rank.m_rows[1].m_text, "ritirato");

  auto* el = static_cast<CStreamGara*>(root->GetChildAt(5));
  auto* elimin = static_cast<CStreamElimin*>(el->FindTournament()->GetChild(0));
  ASSERT_EQ(elimin->m_trees.size(), 2u);
  EXPECT_EQ(elimin->m_trees[0].size(), 3u);
  EXPECT_EQ(elimin->m_thirdPlace, 1);
  EXPECT_EQ(elimin->m_thirdPlaceMatch.GetWinnerId(), 4);
  EXPECT_EQ(elimin->m_trees[0][1].m_matches[0].GetWinnerScoreText(), "9,-7,9,12");

  auto* tx = static_cast<CStreamTorneoTX*>(
      static_cast<CStreamGara*>(root->GetChildAt(6))->FindTournament());
  EXPECT_EQ(tx->m_topKind, 8);
  const CFlowMatch& tie =
      static_cast<CStreamRound*>(tx->GetChild(0)->GetChildAt(0))->m_matches.m_matches[0];
  EXPECT_EQ(tie.GetScoreText(), "2-2*");
  // A level score still has a winner here, so the side that goes through cannot be worked out from
  // the score alone.
  EXPECT_EQ(tie.GetWinnerId(), 2);
}

TEST_F(StreamTypesTest, OlderVersionsDecode) {
  // The loop ends at the current version, so a raised kStreamVersionCurrent is tested at once. If
  // that version changes a payload, StreamOldTree has to follow or its bytes no longer fit.
  for (uint32_t v = 0x10004; v <= kStreamVersionCurrent; ++v) {
    SCOPED_TRACE(testing::Message() << std::hex << v);
    std::string error;
    std::unique_ptr<CStreamObj> tree = Read(StreamOldTree(v), v, &error);
    ASSERT_NE(tree, nullptr) << error;
    auto* root = static_cast<CStreamManifestazione*>(tree.get());
    EXPECT_EQ(root->m_name, "Meeting");
    EXPECT_EQ(root->m_committeeId, 8);
    CStreamDatabase* db = root->GetDatabase();
    ASSERT_NE(db, nullptr);
    std::string name;
    std::string ids;
    // Entries are numbered from 1, so 2 is the second one added.
    ASSERT_TRUE(db->GetText(2, name, ids));
    EXPECT_EQ(name, "Bianchi/Verdi");
    EXPECT_EQ(ids, v >= 0x1000B ? "21, 22" : "21");
    ASSERT_TRUE(db->GetText(1, name, ids));
    EXPECT_EQ(ids, "11");

    auto* gara = static_cast<CStreamGara*>(root->GetChildAt(1));
    EXPECT_EQ(gara->m_typeId, v >= 0x10005 ? 300 : 44);
    // Reading changes the short name: "S/1*" comes back with the slash as a dash and the star as a
    // dot. The original text has to be put back before the byte comparison at the end, or the
    // trees would differ there.
    EXPECT_EQ(gara->m_sigla, "S-1.");
    EXPECT_EQ(gara->m_thirdPlace, 1);
    CStreamTorneo* t = gara->FindTournament();
    ASSERT_NE(t, nullptr);
    const CFlowMatch& match =
        static_cast<CStreamRound*>(t->GetChild(0)->GetChildAt(0))->m_matches.m_matches.at(0);
    // Where the file has no schedule, the match keeps zeros for it and the rest still decodes, as
    // the winner below shows.
    EXPECT_EQ(match.m_scheduled, v >= 0x10007 ? 1 : 0);
    EXPECT_EQ(match.m_table, v >= 0x10007 ? 4 : 0);
    EXPECT_EQ(match.GetWinnerId(), 1);
    const CFlowMatch& tie =
        static_cast<CStreamElimin*>(t->GetChild(1))->m_trees.at(0).at(0).m_matches.at(0);
    EXPECT_EQ(tie.m_tieFlags, v >= 0x10008 ? 3u : 0u);
    if (v >= 0x10008) {
      EXPECT_EQ(tie.GetWinnerId(), 4);
    } else {
      // Without flags nothing settles a 1-1 tie, and asking for its winner raises an error instead
      // of choosing a side.
      EXPECT_EQ(StreamErrorOf([&] { tie.GetWinnerId(); }),
                "match tie not allowed (matchid: 2, status: 3, score: 1-1)");
    }
    CStreamPhaseProgress progress;
    EXPECT_EQ(t->GetPhaseProgress(kStreamPhaseKnockout, progress), 1);
    // The tie counts as decided in all these versions, even where asking for its winner fails, so
    // progress does not depend on a known winner.
    EXPECT_EQ(progress.decided, 1);
    if (v == kStreamVersionCurrent) {
      // The writer gives back the very bytes of the hand-built tree.
      gara->m_sigla = "S/1*";
      EXPECT_EQ(test::StreamTreeBytes(tree.get()), StreamOldTree(v));
    }
  }
}

TEST_F(StreamTypesTest, DatabaseLookups) {
  CStreamDatabase db;
  db.Add("Uno", 5);
  db.AddMany("Due", {6, 7});
  std::string name = "x";
  std::vector<uint32_t> ids = {1};
  // Position 0 is outside the range, which runs from 1 to the number of entries. A failed lookup
  // also empties both outputs, so the "x" and the 1 planted above must be gone.
  EXPECT_FALSE(db.Get(0, name, ids));
  EXPECT_EQ(name, "");
  EXPECT_TRUE(ids.empty());
  EXPECT_FALSE(db.Get(3, name, ids));
  EXPECT_TRUE(db.Get(2, name, ids));
  EXPECT_EQ(name, "Due");
  EXPECT_EQ(ids, (std::vector<uint32_t>{6, 7}));
  // One more than a 16-bit count can hold. Cut to 16 bits, 65536 would become 0, so Refresh has to
  // refuse it.
  db.m_entries[0].ids.assign(65536, 1);
  const StreamHeader context{kStreamVersionCurrent, 0};
  EXPECT_EQ(StreamErrorOf([&] { db.Refresh(&context); }), "too many ids per entry");
}

TEST_F(StreamTypesTest, PayloadRefusals) {
  // Two sized blocks as in a round: 2 bytes with a match count of zero, then 1 zero byte for the
  // ranking. The same bytes serve both checks, so the leading byte alone decides between success
  // and refusal.
  const std::vector<uint8_t> emptyLists = StreamBytes({2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0});
  EXPECT_EQ(ReadError(StreamNode(kStreamTypeRound, StreamConcat(StreamBytes({0xE9}), emptyLists)),
                      kStreamVersionCurrent),
            "");
  EXPECT_EQ(ReadError(StreamNode(kStreamTypeRound, StreamConcat(StreamBytes({0xE8}), emptyLists)),
                      kStreamVersionCurrent),
            "invalid sync");

  // Knock-out nodes: tree counts, and the count-less form of older files.
  const std::vector<uint8_t> oneLevel = StreamBytes({1, 2, 0, 0, 0, 0, 0, 0});
  // One or two trees are allowed, so both neighbours of that range are tried.
  for (int count : {0, 3}) {
    EXPECT_EQ(ReadError(StreamNode(kStreamTypeElimin, StreamConcat(StreamBytes({count}), oneLevel)),
                        0x1000C),
              "unexpected number of trees");
  }
  std::string error;
  // The same bytes without a count in front: at 0x10005 the leading 1 is the number of levels, and
  // the result is one tree with one level.
  auto old = Read(StreamNode(kStreamTypeElimin, oneLevel), 0x10005, &error);
  ASSERT_NE(old, nullptr) << error;
  EXPECT_EQ(static_cast<CStreamElimin*>(old.get())->m_trees.size(), 1u);
  EXPECT_EQ(static_cast<CStreamElimin*>(old.get())->m_trees[0].size(), 1u);
  // Two is a valid count, but only one tree follows, so the reader runs out of bytes while looking
  // for the second.
  EXPECT_EQ(
      ReadError(StreamNode(kStreamTypeElimin, StreamConcat(StreamBytes({2}), oneLevel)), 0x1000C),
      "buffer too short");

  const StreamHeader context{kStreamVersionCurrent, 0};
  CStreamElimin deep;
  // The limit is 254 levels: 255 is refused although it would still fit in one byte. The same node
  // is then refreshed with 254, so an earlier failure must not stick to it.
  deep.m_trees.assign(1, CStreamTree(255));
  EXPECT_EQ(StreamErrorOf([&] { deep.Refresh(&context); }), "tree too deep");
  deep.m_trees.assign(1, CStreamTree(254));
  EXPECT_EQ(StreamErrorOf([&] { deep.Refresh(&context); }), "<none>");
  deep.m_trees.clear();
  EXPECT_EQ(StreamErrorOf([&] { deep.Refresh(&context); }), "unexpected number of trees");
}

TEST_F(StreamTypesTest, TournamentNodesAndPhaseProgress) {
  CStreamTorneoTX topAB;
  // This kind of top has a final stage but no bracket, while a top of 8 has one. Code that looks
  // for a knock-out must therefore ask HasKnockout and not go by the node type.
  topAB.m_topKind = kStreamTopAB;
  EXPECT_FALSE(topAB.HasKnockout());
  EXPECT_TRUE(topAB.HasTopX());
  CStreamTorneoTX top8;
  top8.m_topKind = 8;
  EXPECT_TRUE(top8.HasKnockout());

  // One round set of two groups (3 of 4 matches decided) and a knock-out whose third-place
  // match is not counted.
  auto* set = top8.AttachChild(CreateStreamNode<CStreamRoundSet>());
  test::StreamAddRound(set,
                       {test::StreamSingle(1, 1, 2, {{11, 0}, {11, 0}, {11, 0}}),
                        test::StreamSingle(2, 1, 3, {}, kFlowPlayable)},
                       {});
  // A cancelled match counts as decided. With the two played ones that gives 3, and only the
  // playable match 2 stays open.
  test::StreamAddRound(set,
                       {test::StreamSingle(3, 4, 5, {}, kFlowCancelled),
                        test::StreamSingle(4, 4, 6, {{11, 0}, {11, 0}, {11, 0}})},
                       {});
  test::StreamAddElimin(&top8, false);
  CStreamPhaseProgress progress;
  EXPECT_EQ(top8.GetPhaseProgress(kStreamPhaseGroups, progress), 1);
  EXPECT_EQ(progress.decided, 3);
  EXPECT_EQ(progress.total, 4);
  EXPECT_EQ(top8.GetPhaseProgress(kStreamPhaseKnockout, progress), 1);
  EXPECT_EQ(progress.decided, 6);
  // A full bracket of three rounds holds 4 + 2 + 1 = 7 matches; with the third-place match it
  // would be 8.
  EXPECT_EQ(progress.total, 7);
  // A leftover value is planted so that the zeros below prove the call clears the structure even
  // when it finds nothing.
  progress.decided = 9;
  EXPECT_EQ(top8.GetPhaseProgress(kStreamPhaseTopX, progress), 0);  // one round set only
  EXPECT_EQ(progress.found, 0);
  EXPECT_EQ(progress.decided, 0);
  EXPECT_EQ(progress.total, 0);
  top8.AttachChild(CreateStreamNode<CStreamRoundSet>());
  // The second round set serves the final stage. It is found although it is empty, so "found" does
  // not promise a total above zero, and a caller working out a percentage must allow for that.
  EXPECT_EQ(top8.GetPhaseProgress(kStreamPhaseTopX, progress), 1);
  EXPECT_EQ(progress.total, 0);
  // The second argument counts from zero among children of that type, while the result is a
  // position among all children: round set 0, knock-out 1, round set 2.
  EXPECT_EQ(top8.FindChild(kStreamTypeRoundSet, 1), 2);
  EXPECT_EQ(top8.GetChild(3), nullptr);
  EXPECT_EQ(top8.GetChild(-1), nullptr);

  // These nodes have no children, so a phase the type allows is merely not found, while one it
  // cannot have raises an error. Phases 0 and 4 lie outside the known range and are refused even
  // by the type that allows the most.
  const struct {
    std::unique_ptr<CStreamObj> node;
    int phase;
    std::string error;
  } cases[] = {
      {CreateStreamObject(kStreamTypeTorneoEL), 1, "fase del torneo (eliminatoria) non prevista"},
      {CreateStreamObject(kStreamTypeTorneoEL), 2, "<none>"},
      {CreateStreamObject(kStreamTypeTorneoMX), 3, "fase del torneo non prevista"},
      {CreateStreamObject(kStreamTypeTorneoMX), 1, "<none>"},
      {CreateStreamObject(kStreamTypeTorneoSG), 2, "fase del torneo (gironi) non prevista"},
      {CreateStreamObject(kStreamTypeTorneoSG), 1, "<none>"},
      {CreateStreamObject(kStreamTypeTorneoTX), 4, "fase del torneo non prevista"},
      {CreateStreamObject(kStreamTypeTorneoTX), 0, "fase del torneo non prevista"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.node->GetName() << " phase " << c.phase);
    auto* t = static_cast<CStreamTorneo*>(c.node.get());
    EXPECT_EQ(StreamErrorOf([&] { t->GetPhaseProgress(c.phase, progress); }), c.error);
    // Holds after an error as well: the shared structure must not keep the result of an earlier
    // call.
    EXPECT_EQ(progress.found, 0);
  }
  // The indexes point into the table above, 4 being an SG node and 0 an EL node, so reordering the
  // cases would break these lines.
  EXPECT_FALSE(static_cast<CStreamTorneo*>(cases[4].node.get())->HasKnockout());
  EXPECT_TRUE(static_cast<CStreamTorneo*>(cases[0].node.get())->HasKnockout());
  EXPECT_FALSE(static_cast<CStreamTorneo*>(cases[0].node.get())->HasGroups());
}

}  // namespace
}  // namespace qorn
