// The bracket view's commands: results and phases of the knock-out (set and advance results,
// simulate, clear, reopen, create the Top stage) and the utility commands (files of the current
// sheet, find, swap and set-quorum dialogs, display settings). The view hands every such command
// id here.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qorn {

class CBracketViewContext;

class CBracketCommands {
 public:
  explicit CBracketCommands(CBracketViewContext& context);
  ~CBracketCommands();
  // Whether the command is one of these.
  bool Handles(int id) const;
  bool IsEnabled(int id);
  bool IsChecked(int id);
  // Runs the command; false when id is not one of these.
  bool Run(int id);
  // The context menu of the selected node: command ids with their texts, 0 for a separator.
  std::vector<std::pair<int, std::string>> GetContextMenu();

 private:
  CBracketViewContext& m_context;
};

}  // namespace qorn
