// The group view's commands on one group's players, match order, referees and logistics, and the
// dialogs they open. The view hands every such command id here.
#pragma once

#include <memory>

namespace qorn {

class CGroupViewContext;

class CGroupPlayerCommands {
 public:
  explicit CGroupPlayerCommands(CGroupViewContext& context);
  ~CGroupPlayerCommands();
  // Whether the command is one of these.
  bool Handles(int id) const;
  bool IsEnabled(int id);
  // Runs the command; false when id is not one of these.
  bool Run(int id);

 private:
  CGroupViewContext& m_context;
};

}  // namespace qorn
