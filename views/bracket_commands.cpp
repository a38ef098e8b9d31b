#include "views/bracket_commands.h"

#include "views/bracket_view_context.h"

namespace qorn {

CBracketCommands::CBracketCommands(CBracketViewContext& context) : m_context(context) {}
CBracketCommands::~CBracketCommands() = default;

bool CBracketCommands::Handles(int) const { return false; }
bool CBracketCommands::IsEnabled(int) { return false; }
bool CBracketCommands::IsChecked(int) { return false; }
bool CBracketCommands::Run(int) { return false; }
std::vector<std::pair<int, std::string>> CBracketCommands::GetContextMenu() { return {}; }

}  // namespace qorn
