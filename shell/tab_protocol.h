// The tab protocol of the main frame: the rest of the program switches, enables and disables the
// four tabs of the frame's right side with one message of two numbers (code, view id). The
// messages are posted, never sent, so they act once the current command has returned. This is
// the plain state machine; the frame applies its effects to the windows.
//
//   code 1  enable the view's tab, select it and make its view the active pane
//   code 2  enable the view's tab
//   code 3  disable the view's tab
//   code 5  open the document at the path the frame holds
//
// Views: 4 "Database", 5 "Gironi", 6 "Eliminatoria", 7 "Top X". A message naming another view
// and any other code do nothing.
#pragma once

#include <array>

#include "document/qorn_doc.h"

namespace qorn {

// Codes of the tab message (1 and 3 are kTabActivate and kTabDisable of the document).
inline constexpr int kTabEnable = 2;
inline constexpr int kTabOpenHeldPath = 5;

// The tab views in strip order.
inline constexpr int kFirstTabView = kViewDatabase;
inline constexpr int kTabViewCount = 4;
inline constexpr int kLastTabView = kFirstTabView + kTabViewCount - 1;

// The tab's title, or null for an id that is not a tab view.
const char* TabTitle(int viewId);
// True for the ids 4 to 7.
bool IsTabView(int viewId);

class CTabProtocol {
 public:
  // What one message asks of the frame.
  struct Effect {
    bool changed = false;   // a tab's enabled state or the selection changed
    bool activate = false;  // make the selected view the active pane (code 1)
    bool openPath = false;  // open the held path (code 5)
  };

  // Every tab enabled and "Database" selected, as the tab window is right after its creation
  // (the frame then posts the disabling of the three phase tabs).
  CTabProtocol();

  Effect Apply(int code, int value);

  bool IsEnabled(int viewId) const;
  // The view whose tab is selected, that is the visible one: 4 to 7.
  int Selected() const { return selected_; }
  // A click on a tab: only an enabled tab can be chosen. True when it is (now) selected.
  bool Choose(int viewId);

 private:
  std::array<bool, kTabViewCount> enabled_{};
  int selected_ = kViewDatabase;
};

}  // namespace qorn
