// What the window tests of the table chart share: the chart running now, and a guard that ends it
// whatever fails in the steps of the test.
#pragma once

#include <wx/toplevel.h>

#include "logistics/ui/table_cover_dlg.h"

namespace qorn::test {

// The table chart running now, or null.
inline CTableCoverDlg* RunningChart() {
  for (wxWindow* w : wxTopLevelWindows) {
    auto* chart = dynamic_cast<CTableCoverDlg*>(w);
    if (chart != nullptr && chart->IsRunning()) return chart;
  }
  return nullptr;
}

// Ends the chart, if it still runs, when the guard leaves its scope.
class ChartEnder {
 public:
  explicit ChartEnder(CTableCoverDlg* chart) : chart_(chart) {}
  ~ChartEnder() {
    if (chart_->IsRunning()) chart_->OnClose();
  }
  ChartEnder(const ChartEnder&) = delete;
  ChartEnder& operator=(const ChartEnder&) = delete;

 private:
  CTableCoverDlg* chart_;
};

}  // namespace qorn::test
