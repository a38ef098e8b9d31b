// The entry dialogs as the entries pane's commands open them (CEntryDialogs over the window
// classes), and the links of the components panel that the pane embeds.
#pragma once

#include "entries/ui/entries_commands.h"
#include "entries/ui/entries_pane.h"

class wxWindow;

namespace qorn {

class CWxEntryDialogs : public CEntryDialogs {
 public:
  explicit CWxEntryDialogs(wxWindow* parent) : parent_(parent) {}

  std::unique_ptr<CMemberDialogRun> MakePairDialog(const CPairDialogSetup& setup) override;
  std::unique_ptr<CMemberDialogRun> MakeEntryCard(CSocieta* clubs, CMember& player,
                                                  double fee) override;
  void ShowWarnings(CGara& gara, CMember& member, const CEntryWarningList& warnings) override;
  bool RunSanctions(CMember& member, int32_t* code, std::string* notes) override;
  std::optional<double> RunNewFee(double fee) override;
  void ShowInfo(const std::string& title, const CPropertyList& rows) override;

 private:
  wxWindow* parent_;
};

// The components panel's part of the pane's links.
CEntriesPaneLinks MakeEntriesPaneLinks();

}  // namespace qorn
