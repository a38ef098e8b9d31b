// The views of the document: every pane and phase view that shows the meeting registers here and
// rebuilds itself when the document tells it to, with an update hint (a bit set whose meaning is
// the views' own). The pending view command (CCommand, owned by the document) travels with hint
// 0x1000: each view reads it and acts only when its target bit is set.
#pragma once

#include <vector>

namespace qorn {

class CQornDoc;

// The hint that hands the document's pending command to the views.
inline constexpr int kCommandHint = 0x1000;
// Target bits of a command.
inline constexpr int kTargetDatabasePane = 2;
inline constexpr int kTargetGroupView = 4;
inline constexpr int kTargetKnockoutView = 8;
inline constexpr int kTargetTopXView = 16;

class CDocView {
 public:
  virtual ~CDocView() = default;
  // The document changed as hint says; sender is the view that caused it, or null.
  virtual void OnDocumentUpdate(CQornDoc& doc, int hint, CDocView* sender) = 0;
};

// The registered views, in registration order. A view may add or remove views (itself too)
// while it is being updated: a removed view is not called any more, an added one is called from
// the next update on.
class CViewList {
 public:
  void Add(CDocView* view);
  void Remove(CDocView* view);
  bool Contains(const CDocView* view) const;
  int Count() const;
  // Calls every view but the sender.
  void UpdateAll(CQornDoc& doc, int hint, CDocView* sender = nullptr);

 private:
  std::vector<CDocView*> views_;
  int depth_ = 0;  // updates running (a view may start another)
};

}  // namespace qorn
