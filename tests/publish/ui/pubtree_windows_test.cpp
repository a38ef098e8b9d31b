// The publication windows on a meeting of three competitions: the page "Pubblicazione" of the
// meeting sheet and the dialog "Pubblicazione gare", driven through their controls and pictured.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "document/document_test_util.h"
#include "document/meeting.h"
#include "document/wired_doc_test_util.h"
#include "model/gara.h"
#include "model/gare.h"
#include "publish/ui/publication_dlg.h"
#include "setup/ui/meeting_pages.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

class PubTreeWindowsTest : public test::WiredDocTest {
 protected:
  PubTreeWindowsTest()
      : WiredDocTest("pubwin.tdb", 30, "Campionati regionali di Città di Castello") {}

  // Only the second competition starts out flagged for publication and only the first one is
  // drawn, so the tests can tell the rows apart by their initial state.
  void AddCompetitions() {
    const char* names[] = {"Singolare maschile Èlite", "Singolare femminile", "Giovanissimi"};
    const char* siglas[] = {"SM", "SF", "GV"};
    for (int g = 0; g < 3; ++g) {
      CGara* gara = test::AddGara(doc_->Meeting(), "SMN", siglas[g]);
      gara->SetName(names[g]);
      gara->SetFormula(kFormulaSingleGroup, 0, 0);
    }
    doc_->Meeting().Gare().GetAt(1)->SetPublished(true);
    EnterAndDraw(doc_->Meeting().Gare().GetAt(0), 5);
  }
};

TEST_F(PubTreeWindowsTest, PublicationPageStoresTheCodeWhileTheUploadIsAllowed) {
  AddCompetitions();
  ASSERT_TRUE(doc_->Meeting().SetMeetingId("OldOldOld123"));
  // Permission is withdrawn after the code is set, so the page opens with the old code visible but
  // its field disabled.
  doc_->Meeting().SetPublicationAllowed(false);
  CMeetingSheet meeting(nullptr, *doc_, {MakePublicationPage});
  CPropertySheet& sheet = meeting.Sheet();
  ASSERT_EQ(sheet.PageCount(), 5);
  // The sheet has five pages although one maker is passed in; the page made by it comes last, at
  // index 4.
  ASSERT_TRUE(sheet.SetCurrentPage(4));
  auto* page = dynamic_cast<CPublicationDlg*>(sheet.Page(4));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Title(), "Pubblicazione");
  wxTextCtrl* edit = page->CodeChild()->Edit();
  EXPECT_EQ(FromWx(edit->GetValue()), "OldOldOld123");
  EXPECT_FALSE(page->CodeChild()->IsEnabled());

  // The field must follow the check box at once, while the page is still open, and not only when
  // it is opened again.
  test::SetCheckBox(page, CPublicationDlg::kIdPermission, true);
  EXPECT_TRUE(page->CodeChild()->IsEnabled());
  edit->SetValue(ToWx("NewNewNew456"));
  // Lets waiting events run, so that the picture and the size check see the finished page.
  test::RunPending();
  EXPECT_FALSE(::test::SaveWindowPicture(&sheet, "publication_page").empty());
  test::ExpectFits(&sheet);

  ASSERT_TRUE(sheet.PressOk());
  // The document is compared only after both steps, closing the sheet with OK and then applying
  // it.
  meeting.Apply();
  EXPECT_EQ(doc_->Meeting().GetMeetingId(), "NewNewNew456");
  EXPECT_TRUE(doc_->Meeting().GetPublicationAllowed());
  EXPECT_TRUE(doc_->IsModified());
}

TEST_F(PubTreeWindowsTest, PublishGaraDialogConfirmsTheCheckedRows) {
  AddCompetitions();
  CPublishGaraRules rules(&doc_->Meeting().Gare(), false);
  bool ran = false;
  // Has to be registered before ShowModal, which does not return until the dialog is closed.
  test::WhenModalOf<CPublishGaraDlg>(
      [](CPublishGaraDlg* dlg) {
        wxListCtrl* list = dlg->List();
        // A failed assertion leaves only this handler, not the test, so the rows are not touched
        // and OK is not pressed.
        ASSERT_EQ(list->GetItemCount(), 3);
        EXPECT_EQ(test::Cell(list, 0, CPublishGaraRules::kNameColumn), "Singolare maschile Èlite");
        EXPECT_FALSE(list->IsItemChecked(0));
        EXPECT_TRUE(list->IsItemChecked(1));
        EXPECT_FALSE(dlg->LogisticsCheck()->GetValue());
        EXPECT_FALSE(::test::SaveWindowPicture(dlg, "publish_gara").empty());
        test::ExpectFits(dlg);
        // One flag is set and another cleared, so confirming must write unchecked rows as well as
        // checked ones.
        list->CheckItem(0, true);
        list->CheckItem(1, false);
        list->CheckItem(2, true);
        test::SetCheckBox(dlg, CPublishGaraDlg::kIdLogistics, true);
        test::PressEnabledButton(dlg, wxID_OK);
      },
      &ran);
  CPublishGaraDlg dlg(nullptr, rules);
  EXPECT_EQ(dlg.ShowModal(), wxID_OK);
  // Without this, a handler that was never called would let all of its checks pass unnoticed.
  EXPECT_TRUE(ran);
  EXPECT_TRUE(rules.publishLogistics);
  // The rules were given a pointer to the meeting's own list, so the flags are looked for there
  // and not in a copy.
  const CGare& gare = doc_->Meeting().Gare();
  EXPECT_TRUE(gare.GetAt(0)->IsPublished());
  EXPECT_FALSE(gare.GetAt(1)->IsPublished());
  EXPECT_TRUE(gare.GetAt(2)->IsPublished());
}

}  // namespace
}  // namespace qorn
