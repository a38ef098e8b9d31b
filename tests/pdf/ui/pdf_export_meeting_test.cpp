// The whole meeting through the export window: twelve competitions of every formula (single
// group, knock-out, groups with knock-out and consolation, Top 4/8/12/AB; singles, doubles,
// teams) played to their end, saved with "Salva PDF" by the program's own renderer to a real file,
// read back with pdftotext (every competition's title and its first places) and three pages
// rendered (pictures pdf_export_meeting_cover, _groups, _tree).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/meeting.h"
#include "model/member.h"
#include "pdf/meeting_pdf_test_util.h"
#include "pdf/ui/pdf_export_dlg.h"
#include "support/artifacts.h"
#include "support/pdf_reader.h"
#include "support/ui/window_test_util.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

// pdftotext's text without line breaks and runs of blanks, so that names split over two lines
// of a table cell are found.
std::string PdfExportFlatText(const std::string& text) {
  std::string flat;
  for (char c : text) {
    const char d = (c == '\n' || c == '\r' || c == '\f' || c == '\t') ? ' ' : c;
    if (d == ' ' && !flat.empty() && flat.back() == ' ') continue;
    flat += d;
  }
  return flat;
}

// Whether the text names the entrant in one of the forms the sections print (a team by its
// players where it has no name of its own on the page).
bool PdfExportNamesEntrant(const std::string& text, const CMember* member) {
  for (const std::string& name : {member->GetDisplayName(false), member->GetDisplayName(true),
                                  member->GetFullDisplayName()}) {
    if (!name.empty() && text.find(PdfExportFlatText(name)) != std::string::npos) return true;
  }
  return false;
}

class PdfExportMeetingTest : public test::MeetingPdfTest {};

TEST_F(PdfExportMeetingTest, EveryFormulaReachesTheFile) {
  std::vector<CGara*> gare = {
      Singles("SG", 1, 0, 6),
      Singles("KO", 2, 0, 13, 10),
      Singles("GK", 0, 0, 22, 30, true, 4, true),
      Singles("T4", 3, kTopKind4, 16, 60),
      Singles("T8", 3, kTopKind8, 24, 80),
      Singles("T12", 3, kTopKind12, 30, 110),
      Singles("TAB", 3, kTopKindAB, 20, 0),
      Doubles("DKO", 2, 0, 8, 40),
      Doubles("DGK", 0, 0, 12, 100),
      Doubles("DSG", 1, 0, 5, 130),
      Teams("TSG", 1, 0, 4, 100),
      Teams("TKO", 2, 0, 6, 60),
  };
  for (CGara* gara : gare) {
    ASSERT_NE(gara->GetTournament(), nullptr) << gara->GetSigla();
    ASSERT_TRUE(gara->GetTournament()->IsConcluded()) << gara->GetSigla();
  }

  CPdfExportRules rules(doc_->Meeting(), doc_->GetClubs());
  CPdfExportDlg dialog(nullptr, rules);
  ASSERT_EQ(dialog.List()->GetItemCount(), 12);
  const std::string path = Path("manifestazione.pdf");
  prompter_.ExpectSaveFile(CPdfExportRules::kFilter, path).WithDefaultExtension("pdf");
  prompter_.ExpectMessage("Dati esportati con successo", MessageKind::Information,
                          MessageButtons::Ok, Answer::Ok);
  test::PressEnabledButton(&dialog, CPdfExportDlg::kIdSavePdf);
  prompter_.Verify();

  const std::string folder = ::test::ArtifactsFolder();
  std::error_code ec;
  std::filesystem::copy_file(path, folder + "/pdf_export_meeting.pdf",
                             std::filesystem::copy_options::overwrite_existing, ec);
  const int pages = test::PdfPageCount(path);
  ASSERT_GT(pages, 12);
  const std::string text = PdfExportFlatText(test::PdfText(path));
  EXPECT_NE(text.find("Campionati di prova"), std::string::npos);
  // Each competition's title, and its first two places named within its own part of the document.
  std::vector<size_t> starts;
  for (CGara* gara : gare) {
    starts.push_back(text.find(PdfExportFlatText(gara->GetFullName())));
    EXPECT_NE(starts.back(), std::string::npos) << gara->GetFullName();
    if (starts.size() > 1) {
      EXPECT_GT(starts.back(), starts[starts.size() - 2]);
    }
  }
  for (size_t i = 0; i < gare.size(); ++i) {
    if (starts[i] == std::string::npos) continue;
    const size_t end = i + 1 < gare.size() ? starts[i + 1] : text.size();
    const std::string part = text.substr(starts[i], end - starts[i]);
    CPlacementList placings;
    ASSERT_GT(gare[i]->GetTournament()->GetFinalPlacings(placings), 0) << gare[i]->GetSigla();
    int named = 0;
    for (const CPlacement& p : placings) {
      if (p.place > 2 || p.member == nullptr) continue;
      ++named;
      EXPECT_TRUE(PdfExportNamesEntrant(part, p.member))
          << gare[i]->GetSigla() << " place " << p.place << ": " << p.member->GetFullDisplayName();
    }
    EXPECT_GE(named, 2) << gare[i]->GetSigla();
  }

  // The cover, a page of group tables and a page of a knock-out tree.
  EXPECT_TRUE(test::RenderPdfPage(path, 1, folder + "/pdf_export_meeting_cover.png", 50));
  int groupsPage = 0;
  int treePage = 0;
  for (int page = 2; page <= pages && (groupsPage == 0 || treePage == 0); ++page) {
    const std::string pageText = test::PdfText(path, page, page);
    if (groupsPage == 0 && pageText.find("Classifica girone") != std::string::npos) {
      groupsPage = page;
    }
    if (treePage == 0 && pageText.find("Gara KO - Eliminatoria") != std::string::npos) {
      treePage = page;
    }
  }
  ASSERT_GT(groupsPage, 0);
  ASSERT_GT(treePage, 0);
  EXPECT_TRUE(test::RenderPdfPage(path, groupsPage, folder + "/pdf_export_meeting_groups.png", 50));
  EXPECT_TRUE(test::RenderPdfPage(path, treePage, folder + "/pdf_export_meeting_tree.png", 50));
}

}  // namespace
}  // namespace qorn
