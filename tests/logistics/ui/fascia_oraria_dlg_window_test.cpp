// The time-band editor as a window: "Aggiungi" of the band list over a competition's date opens
// it with the proposed texts, a wrong start time keeps it open with its message, and the
// corrected band reaches the band holder.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>

#include "logistics/logistics_test_util.h"
#include "logistics/time_band_editor.h"
#include "logistics/time_bands.h"
#include "logistics/ui/fascia_oraria_dlg.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

using test::WhenModal;

// Runs the band list's add step against a real editor window and checks what arrives in the bands.
// The callback given to WhenModal is set up first and runs while list.Add waits on the modal
// dialog, so it plays the user: it reads the proposed texts, has one start time refused, then
// corrects it and confirms. What it saw stays in locals of the test body, which are checked once
// Add has returned, together with the stored band.
class FasciaOrariaDlgWindow : public test::LogisticsDocTest {};

TEST_F(FasciaOrariaDlgWindow, AddABandThroughTheEditor) {
  CGara* gara = Draw("S1", 0, 4, 16);
  ASSERT_EQ(gara->SetDate("05/02/2027"), 1);
  CFasciaTurno bands;
  CFasciaListRules list(&bands, gara->GetDateText());
  std::string shownDate, shownStart, shownEnd;
  // Stays false if the callback never runs or leaves early at its ASSERT, which ends only the
  // callback and not the test.
  bool pictured = false;
  WhenModal([&](wxDialog* modal) {
    auto* dialog = dynamic_cast<CFasciaOrariaDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(FromWx(dialog->GetTitle()), "Fascia oraria");
    shownDate = FromWx(dialog->DateEdit()->GetValue());
    shownStart = FromWx(dialog->StartEdit()->GetValue());
    shownEnd = FromWx(dialog->EndEdit()->GetValue());
    dialog->StartEdit()->ChangeValue("9.30");
    // Has to be expected before OnOK, which raises the message.
    prompter_.ExpectMessage("Campo ora inizio non valido", MessageKind::Plain, MessageButtons::Ok,
                            Answer::Ok);
    EXPECT_FALSE(dialog->OnOK());
    EXPECT_TRUE(dialog->IsModal()) << "a refused field keeps the editor open";
    dialog->StartEdit()->ChangeValue("09:30");
    dialog->EndEdit()->ChangeValue("13:15");
    pictured = !::test::SaveWindowPicture(dialog, "fascia_oraria_dlg").empty();
    const wxSize size = dialog->GetSize();
    EXPECT_LE(size.x, 1024);
    EXPECT_LE(size.y, 740);
    EXPECT_TRUE(dialog->OnOK());
  });
  EXPECT_TRUE(
      list.Add([](CFasciaOrariaRules& rules) { return RunFasciaOrariaDlg(nullptr, rules); }));
  EXPECT_TRUE(pictured);
  EXPECT_EQ(shownDate, "05/02/2027");
  EXPECT_EQ(shownStart, "09:00");
  EXPECT_EQ(shownEnd, "19:00");
  // Fatal, because the checks below read rows[0].
  ASSERT_EQ(bands.GetBandCount(), 1);
  const auto rows = list.Rows();
  EXPECT_EQ(rows[0][CFasciaListRules::kDateColumn], "05/02/2027");
  EXPECT_EQ(rows[0][CFasciaListRules::kStartColumn], "09:30:00");
  EXPECT_EQ(rows[0][CFasciaListRules::kEndColumn], "13:15:00");
}

}  // namespace
}  // namespace qorn
