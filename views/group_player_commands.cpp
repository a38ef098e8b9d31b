#include "views/group_player_commands.h"

#include "views/group_view_context.h"

namespace qorn {

CGroupPlayerCommands::CGroupPlayerCommands(CGroupViewContext& context) : m_context(context) {}
CGroupPlayerCommands::~CGroupPlayerCommands() = default;

bool CGroupPlayerCommands::Handles(int) const { return false; }
bool CGroupPlayerCommands::IsEnabled(int) { return false; }
bool CGroupPlayerCommands::Run(int) { return false; }
std::vector<std::pair<int, std::string>> CGroupPlayerCommands::GetContextMenu(int) { return {}; }

}  // namespace qorn
