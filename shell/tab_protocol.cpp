/*
 * Keeps which of four consecutive view ids have an enabled tab and which one is selected, and
 * turns each message of two numbers into an Effect for the caller to carry out. Array slots are
 * the view id minus kFirstTabView, so an index is formed only after IsTabView accepts the id.
 * Apply and Choose both write selected_, and neither leaves it on a disabled tab.
 */
#include "shell/tab_protocol.h"

namespace qorn {

const char* TabTitle(int viewId) {
  switch (viewId) {
    case kViewDatabase:
      return "Database";
    case kViewGroups:
      return "Gironi";
    case kViewKnockout:
      return "Eliminatoria";
    case kViewTopX:
      return "Top X";
    default:
      return nullptr;
  }
}

bool IsTabView(int viewId) { return viewId >= kFirstTabView && viewId <= kLastTabView; }

CTabProtocol::CTabProtocol() { enabled_.fill(true); }

bool CTabProtocol::IsEnabled(int viewId) const {
  return IsTabView(viewId) && enabled_[static_cast<size_t>(viewId - kFirstTabView)];
}

bool CTabProtocol::Choose(int viewId) {
  if (!IsEnabled(viewId)) return false;
  selected_ = viewId;
  return true;
}

CTabProtocol::Effect CTabProtocol::Apply(int code, int value) {
  Effect effect;
  if (code == kTabOpenHeldPath) {
    effect.openPath = true;
    return effect;
  }
  if (!IsTabView(value)) return effect;
  bool& enabled = enabled_[static_cast<size_t>(value - kFirstTabView)];
  switch (code) {
    case kTabActivate:
      // Both comparisons need the state before the two assignments below. Activating the tab
      // already in front gives changed false but still activate true.
      effect.changed = !enabled || selected_ != value;
      enabled = true;
      selected_ = value;
      effect.activate = true;
      break;
    case kTabEnable:
      effect.changed = !enabled;
      enabled = true;
      break;
    case kTabDisable:
      // The database tab stays usable: with every tab disabled nothing could be chosen.
      if (value == kViewDatabase) break;
      effect.changed = enabled;
      enabled = false;
      // A disabled tab cannot stay in front: the database comes forward.
      if (selected_ == value) {
        selected_ = kViewDatabase;
        effect.changed = true;
      }
      break;
    default:
      break;
  }
  return effect;
}

}  // namespace qorn
