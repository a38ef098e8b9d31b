// The HTML bracket tables: the knock-out bracket table of a draw sheet and the full-placement
// table of a Top AB stage.
#include "publish/html_tree.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "foundation/text_helpers.h"
#include "stream/stream_obj.h"

namespace qorn {
namespace {

// A sheet of `rounds` rounds whose first round has `matches` matches; round k has
// matches >> (rounds - 1 - k) matches. Cell texts name the node.
class HtmlTreeFakeSheet : public CKnockoutHtmlTable {
 public:
  HtmlTreeFakeSheet(int rounds, int matches) : m_rounds(rounds), m_matches(matches) {}
  bool EntrantCellText(int slot, std::string* text) override {
    if (slot >= 2 * m_matches) return false;
    *text = StringFormat("E%d", slot);
    return true;
  }
  bool MatchCellTexts(int round, int index, BracketCell* cell) override {
    // Round 0 is the final and the highest round is the first, where the shift is 0. With 3 rounds
    // and 4 matches, the rounds from first to last have 4, 2 and 1. The max keeps one match where
    // the shift gives 0: with 3 matches they have 3, 1 and 1.
    const int shift = m_rounds - 1 - round;
    if (index >= std::max(1, m_matches >> shift)) return false;
    cell->line1 = StringFormat("R%dM%d", round, index);
    cell->line2 = "s";
    return true;
  }
  std::string ThirdPlaceEntrantText(int participant) override {
    return StringFormat("P%d", participant);
  }
  void ThirdPlaceCellTexts(BracketCell* cell) override {
    cell->line1 = "T1";
    cell->line2 = "T2";
    cell->linkOpen = "<a href='x.html#match0007'>";
    cell->linkClose = "</a>";
  }

 private:
  int m_rounds;
  int m_matches;
};

// The cells of each row of a knock-out table: (text, rowspan) per cell, rows from 1.
std::vector<std::vector<std::pair<std::string, int>>> HtmlTreeRows(const std::string& html) {
  std::vector<std::vector<std::pair<std::string, int>>> rows;
  // The third-place row has text after its first digit, so it does not match and opens no row
  // here. Its cells would then join the last numbered row, so this helper suits tables without
  // third place.
  const std::regex start("<tr>  <!-- START: ([0-9]+) -->");
  // The text group stops at the next tag, so a match cell gives its first line, R1M0, without the
  // s after the break.
  const std::regex cell("<td (?:rowspan=\"([0-9]+)\" )?width=\"100\"><font size=\"1\">([^<]*)");
  for (const std::string& line : SplitString(html, "\n")) {
    std::smatch m;
    if (std::regex_search(line, m, start)) {
      rows.emplace_back();
    } else if (std::regex_search(line, m, cell) && !rows.empty()) {
      rows.back().emplace_back(m[2].str(), m[1].matched ? std::stoi(m[1].str()) : 1);
    }
  }
  return rows;
}

TEST(HtmlTreeKnockout, FourEntrantSheetWithThirdPlace) {
  HtmlTreeFakeSheet sheet(2, 2);
  std::string html;
  // Columns run from the entrants on the left to the final on the right, and a cell appears in the
  // first row it covers. Rowspans double from 1 to 2 to 4, so rows 2 and 4 hold a lone entrant.
  // The third-place label needs no colspan, as three columns less two leaves one.
  sheet.WriteTable(&html, 2, 2, 100, true);
  EXPECT_EQ(html,
            "<table border=\"1\">\n<tbody>\n"
            "<tr>  <!-- START: 1 -->\n"
            "<td width=\"100\"><font size=\"1\">E0</font></td>\n"
            "<td rowspan=\"2\" width=\"100\"><font size=\"1\">R1M0<br>s</font></td>\n"
            "<td rowspan=\"4\" width=\"100\"><font size=\"1\">R0M0<br>s</font></td>\n"
            "</tr>  <!-- END: 1 -->\n"
            "<tr>  <!-- START: 2 -->\n"
            "<td width=\"100\"><font size=\"1\">E1</font></td>\n"
            "</tr>  <!-- END: 2 -->\n"
            "<tr>  <!-- START: 3 -->\n"
            "<td width=\"100\"><font size=\"1\">E2</font></td>\n"
            "<td rowspan=\"2\" width=\"100\"><font size=\"1\">R1M1<br>s</font></td>\n"
            "</tr>  <!-- END: 3 -->\n"
            "<tr>  <!-- START: 4 -->\n"
            "<td width=\"100\"><font size=\"1\">E3</font></td>\n"
            "</tr>  <!-- END: 4 -->\n"
            "<tr>  <!-- START: 3' e 4' posto -->\n"
            "<td rowspan=\"2\" align=\"right\"><font size=\"1\">3° e 4° posto</font></td>\n"
            "<td width=\"100\"><font size=\"1\">P1</font></td>\n"
            "<td width=\"100\" rowspan=\"2\"><font size=\"1\"><a "
            "href='x.html#match0007'>T1<br>T2</a></font></td>\n"
            "</tr><tr>\n"
            "<td width=\"100\"><font size=\"1\">P2</font></td>\n"
            "</tr>  <!-- END: 3' e 4' posto -->\n"
            "</tbody></table>\n");
}

TEST(HtmlTreeKnockout, ThirdPlaceLabelSpansAllButTwoColumns) {
  HtmlTreeFakeSheet sheet(4, 8);
  std::string html;
  // Four rounds plus the entrant column make five columns; the entrant and result cells take two,
  // leaving three.
  sheet.WriteTable(&html, 4, 8, 100, true);
  EXPECT_NE(html.find("<td colspan=\"3\" rowspan=\"2\" align=\"right\"><font size=\"1\">3° e 4° "
                      "posto</font></td>"),
            std::string::npos);
}

// Every node of every column appears once, in the row k * 2^c + 1 with rowspan 2^c, for draws of
// 2 to 1,024 entrants; irregular first rounds leave the missing cells out.
TEST(HtmlTreeKnockout, EveryNodeInItsRowForAllSizes) {
  struct Size {
    int rounds;
    int matches;
  };
  // The last size is the irregular one. Three matches give six rows, the second round has its
  // single match in row 1 and no cell in row 5, and the final has rowspan 8, more than the rows
  // present.
  for (const Size& size : {Size{1, 1}, Size{2, 2}, Size{3, 4}, Size{4, 8}, Size{5, 16}, Size{6, 32},
                           Size{7, 64}, Size{8, 128}, Size{9, 256}, Size{10, 512}, Size{3, 3}}) {
    SCOPED_TRACE(StringFormat("rounds %d, matches %d", size.rounds, size.matches));
    HtmlTreeFakeSheet sheet(size.rounds, size.matches);
    std::string html;
    sheet.WriteTable(&html, size.rounds, size.matches, 100, false);
    const auto rows = HtmlTreeRows(html);
    ASSERT_EQ(static_cast<int>(rows.size()), 2 * size.matches);
    std::map<std::string, std::pair<int, int>> seen;  // text -> (row, rowspan)
    for (size_t r = 0; r < rows.size(); ++r)
      for (const auto& [text, span] : rows[r]) {
        EXPECT_TRUE(seen.emplace(text, std::make_pair(static_cast<int>(r) + 1, span)).second)
            << text << " twice";
      }
    for (int slot = 0; slot < 2 * size.matches; ++slot)
      EXPECT_EQ(seen[StringFormat("E%d", slot)], std::make_pair(slot + 1, 1));
    for (int c = 1; c <= size.rounds; ++c) {
      // Column 0 holds the entrants, so column c shows round rounds - c. With three rounds, column
      // 2 is round 1, and its match k = 1 sits in row 1 * 4 + 1 = 5 with rowspan 4.
      const int round = size.rounds - c;
      const int count = std::max(1, size.matches >> (size.rounds - 1 - round));
      for (int k = 0; k < count; ++k) {
        const auto found = seen.find(StringFormat("R%dM%d", round, k));
        ASSERT_NE(found, seen.end()) << "round " << round << " match " << k;
        EXPECT_EQ(found->second, std::make_pair(k * (1 << c) + 1, 1 << c));
      }
    }
    EXPECT_EQ(html.find("3° e 4° posto"), std::string::npos);
  }
}

TEST(HtmlTreeKnockout, RoundCountsOutsideTheTableAreRefused) {
  HtmlTreeFakeSheet sheet(1, 1);
  // The refusal depends on the arguments, not on the fake's 1 and 1. Accepted round counts run
  // from 1 to 19.
  for (int rounds : {0, -1, 20, 254}) {
    std::string html;
    EXPECT_THROW(sheet.WriteTable(&html, rounds, 1, 100, false), CStreamException) << rounds;
  }
  std::string html;
  EXPECT_THROW(sheet.WriteTable(&html, 3, -1, 100, false), CStreamException);
  // The deepest table accepted: 19 rounds (here with a first round of one match).
  HtmlTreeFakeSheet deep(19, 1);
  EXPECT_NO_THROW(deep.WriteTable(&html, 19, 1, 100, false));
}

TEST(HtmlTreeSimple, DepthIsBoundedAndDepthZeroIsOneCell) {
  CSimpleHtmlTree tree;
  EXPECT_TRUE(tree.SetDepth(16));
  // A refused depth leaves the old one in place, hence 16 below.
  EXPECT_FALSE(tree.SetDepth(17));
  EXPECT_FALSE(tree.SetDepth(-1));
  EXPECT_EQ(tree.GetDepth(), 16);
  ASSERT_TRUE(tree.SetDepth(0));
  tree.SetFirstPosition(5);
  tree.Render();
  EXPECT_EQ(tree.GetOutput(),
            "<table border='black'>\n"
            "\t<tr>\n\t\t<th>Pos 5</th>\n\t</tr>\n"
            "\t<tr>\n\t\t<td rowspan='1' >0,0</td>\n\t</tr>\n"
            "</table>\n");
}

TEST(HtmlTreeSimple, SuppressedTagsGiveRowsOnlyAndMirroringReversesColumns) {
  CSimpleHtmlTree tree;
  ASSERT_TRUE(tree.SetDepth(1));
  tree.SetTableTags(false);
  // The origin shifts both coordinates: column 0 becomes 2 and row 0 becomes 10. Mirroring puts
  // the last column first, moves the filler to the right end and aligns the cells right. The
  // heading row goes away along with the table tags.
  tree.SetOrigin(2, 10);
  tree.SetFillerColspan(3);
  tree.SetMirrored(true);
  tree.Render();
  EXPECT_EQ(tree.GetOutput(),
            "\t<tr>\n"
            "\t\t<td rowspan='2'  align='right'>3,10</td>\n"
            "\t\t<td rowspan='1'  align='right'>2,10</td>\n"
            "\t\t<th colspan='3'>&nbsp;</th>\n"
            "\t</tr>\n"
            "\t<tr>\n"
            "\t\t<td rowspan='1'  align='right'>2,11</td>\n"
            "\t\t<th colspan='3'>&nbsp;</th>\n"
            "\t</tr>\n");
}

// The position headers and the cell coordinates of a full-placement table, in output order.
std::vector<std::string> HtmlTreeItems(const std::string& html) {
  std::vector<std::string> items;
  // Filler headings carry a colspan and mirrored cells an align attribute, so neither matches.
  // Group 1 is set for a heading, group 2 for a cell.
  const std::regex item("<th>(Pos [0-9-]+)</th>|<td rowspan='[0-9]+' >(X:[0-9]+, Y:[0-9]+)</td>");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), item); it != std::sregex_iterator();
       ++it)
    items.push_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
  return items;
}

TEST(HtmlTreeFull, FourEntrantBlocks) {
  CFullHtmlTree tree;
  ASSERT_TRUE(tree.SetDepth(2));
  tree.Render();
  // X is the column and Y the row across the whole stage, not within a block. Block 3-4 therefore
  // starts at X 1, Y 2, below the two cells that block 1-2 has in that column. The three columns
  // each end up with Y 0 to 3.
  EXPECT_EQ(HtmlTreeItems(tree.GetOutput()),
            (std::vector<std::string>{"Pos 1-4", "Pos 1-2", "Pos 1", "X:0, Y:0", "X:1, Y:0",
                                      "X:2, Y:0", "X:0, Y:1", "X:0, Y:2", "X:1, Y:1", "X:0, Y:3",
                                      "Pos 2", "X:2, Y:1", "Pos 3-4", "Pos 3", "X:1, Y:2",
                                      "X:2, Y:2", "X:1, Y:3", "Pos 4", "X:2, Y:3"}));
  const std::string& html = tree.GetOutput();
  EXPECT_EQ(html.rfind("<table border='black'>\n", 0), 0u);
  EXPECT_NE(html.find("\t<!-- branch #2 -->\n\t<tr>\n\t\t<th colspan='4'>&nbsp;</th>\n\t</tr>\n"),
            std::string::npos);
  EXPECT_EQ(tree.GetBranches(), (std::vector<int>{1, 0}));
}

TEST(HtmlTreeFull, BranchesInPreOrderAndFirstPosition) {
  CFullHtmlTree tree;
  ASSERT_TRUE(tree.SetDepth(3));
  tree.SetFirstPosition(9);
  tree.SetTableTags(false);
  tree.Render();
  // After 2 and 0 the list ends with the 1, 0 that depth 2 gives.
  EXPECT_EQ(tree.GetBranches(), (std::vector<int>{2, 0, 1, 0}));
  std::vector<std::string> blockHeads;
  const std::string& html = tree.GetOutput();
  // Blocks are found by the end of the comment that opens them. The first th tag without
  // attributes after it is the block's heading, which passes over filler cells.
  for (size_t at = html.find("-->\n"); at != std::string::npos; at = html.find("-->\n", at + 1)) {
    const size_t th = html.find("<th>", at);
    blockHeads.push_back(html.substr(th + 4, html.find("</th>", th) - th - 4));
  }
  EXPECT_EQ(blockHeads, (std::vector<std::string>{"Pos 9-16", "Pos 10", "Pos 11-12", "Pos 12",
                                                  "Pos 13-16", "Pos 14", "Pos 15-16", "Pos 16"}));
  EXPECT_EQ(html.find("<table"), std::string::npos);
  tree.Clear();
  EXPECT_TRUE(tree.GetOutput().empty());
  EXPECT_EQ(tree.GetFirstPosition(), 1);
}

}  // namespace
}  // namespace qorn
