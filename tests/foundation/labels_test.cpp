/*
 * Checks a label table with Italian texts as language 0 and English as 1, for ids 0 to 111.
 * SetLanguage changes a shared current language that GetLabel reads, while GetLabelIn takes the
 * language as an argument. The fixture restores Italian around each test, because the setting
 * outlives a single test.
 */
#include "foundation/labels.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qorn {
namespace {

class Labels : public testing::Test {
 protected:
  void SetUp() override { SetLanguage(0); }
  void TearDown() override { SetLanguage(0); }
};

TEST_F(Labels, LanguageSwitch) {
  EXPECT_EQ(GetLanguage(), 0);
  // An unknown language returns 0 and leaves the current one in place; 1 means it was accepted.
  EXPECT_EQ(SetLanguage(2), 0);
  EXPECT_EQ(GetLanguage(), 0);
  EXPECT_EQ(SetLanguage(1), 1);
  EXPECT_EQ(GetLanguage(), 1);
  EXPECT_EQ(SetLanguage(-1), 0);
  EXPECT_EQ(GetLanguage(), 1);
  EXPECT_STREQ(GetLabel(59), "Main draw");
  EXPECT_STREQ(GetLabelIn(59, 0), "Eliminatoria");  // whatever the current language
  EXPECT_EQ(SetLanguage(0), 1);
  EXPECT_STREQ(GetLabel(59), "Eliminatoria");
  EXPECT_STREQ(GetLabelIn(59, 1), "Main draw");
}

TEST_F(Labels, OutOfRange) {
  // The last id is 111, so 112 is the first one past the end.
  EXPECT_STREQ(GetLabel(112), "<string missing>");
  EXPECT_STREQ(GetLabel(-1), "<string missing>");
  EXPECT_STREQ(GetLabelIn(0, 2), "<string missing>");
  EXPECT_STREQ(GetLabelIn(0, -1), "<string missing>");
  EXPECT_STREQ(GetLabelIn(112, 0), "<string missing>");
}

TEST_F(Labels, TableRows) {
  const struct {
    int id;
    const char* italian;
    const char* english;
  } rows[] = {
      {0, "Codice manifestazione", "Event code"},
      {22, "NS.", "BN."},
      {23, "Composizione del girone", "Group"},
      {24, "Composizione del girone", "Group"},
      {27, "Societa'", "Association"},
      {40, "P", "L"},
      {49, "Partecipanti", "Contenstants"},
      {65, "Giocatori direttamente qualificati all'eliminatoria",
       "Players directly qualified for main draw"},
      {102, "?-esimi di finale", "1/? finals"},
      {110, "Rappresentazione ad alberi - Sezione B", "Trees view - Section B"},
      {111, "Nazione", "Country"},
  };
  for (const auto& row : rows) {
    EXPECT_STREQ(GetLabelIn(row.id, 0), row.italian) << row.id;
    EXPECT_STREQ(GetLabelIn(row.id, 1), row.english) << row.id;
  }
  // Every label is present and plain ASCII, so its Windows-1252 bytes are those of the source text.
  for (int id = 0; id < kLabelCount; ++id) {
    for (int lang = 0; lang < 2; ++lang) {
      const char* label = GetLabelIn(id, lang);
      ASSERT_NE(label, nullptr);
      EXPECT_GT(std::strlen(label), 0u) << id;
      // The marker text is not empty either, so the length check alone would let a missing label
      // through.
      EXPECT_STRNE(label, "<string missing>");
      for (const char* p = label; *p != '\0'; ++p)
        EXPECT_LT(static_cast<unsigned char>(*p), 0x80) << id;
    }
  }
}

}  // namespace
}  // namespace qorn
