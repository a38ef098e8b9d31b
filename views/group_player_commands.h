// The group view's commands on one group's players, match order, referees and logistics, and the
// dialogs they open. The view hands every such command id here.
#pragma once

#include <string>
#include <utility>
#include <vector>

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
  // The context menu of a list of the view (0 groups, 1 players, 2 matches, 3 standings): command
  // ids with their texts, 0 for a separator. The view shows it and routes the chosen id back.
  std::vector<std::pair<int, std::string>> GetContextMenu(int list);

 private:
  CGroupViewContext& m_context;
};

}  // namespace qorn
