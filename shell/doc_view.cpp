#include "shell/doc_view.h"

#include <algorithm>

#include "foundation/scope_exit.h"

namespace qorn {

void CViewList::Add(CDocView* view) {
  if (view != nullptr && !Contains(view)) views_.push_back(view);
}

void CViewList::Remove(CDocView* view) {
  // The place is cleared, not erased, so that an update running over the list stays in step.
  std::replace(views_.begin(), views_.end(), view, static_cast<CDocView*>(nullptr));
}

bool CViewList::Contains(const CDocView* view) const {
  return view != nullptr && std::find(views_.begin(), views_.end(), view) != views_.end();
}

int CViewList::Count() const {
  return static_cast<int>(
      std::count_if(views_.begin(), views_.end(), [](const CDocView* v) { return v != nullptr; }));
}

void CViewList::UpdateAll(CQornDoc& doc, int hint, CDocView* sender) {
  // Only the views present when the update starts are called; places never move while an
  // update runs, so a view may add or remove views.
  const size_t count = views_.size();
  // Cleared places are dropped once no update runs over the list, also after a view that threw.
  const ScopeExit dropCleared([this]() noexcept {
    if (depth_ == 0) views_.erase(std::remove(views_.begin(), views_.end(), nullptr), views_.end());
  });
  const ScopedValue<int> depth(depth_, depth_ + 1);
  for (size_t i = 0; i < count && i < views_.size(); ++i) {
    CDocView* view = views_[i];
    if (view != nullptr && view != sender) view->OnDocumentUpdate(doc, hint, sender);
  }
}

}  // namespace qorn
