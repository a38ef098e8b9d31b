#include "views/topx_commands.h"

#include "results/ui/match_base.h"
#include "views/topx_view_context.h"

namespace qorn {

namespace {

// Until the dialogs are built every run answers "cancelled".
class CNoTopXDialogs : public CTopXDialogs {
 public:
  bool RunExchange(CExchgRules&) override { return false; }
  bool RunMatchOrder(CMatchSwapRules&) override { return false; }
  bool RunQuorum(CSetQuroumRules&) override { return false; }
  bool RunSwapTopAB(CTournament*, const std::string&, bool* attached) override {
    if (attached != nullptr) *attached = false;
    return false;
  }
};

}  // namespace

CTopXCommands::CTopXCommands(CTopXViewContext& context)
    : m_context(context),
      m_ownDialogs(std::make_unique<CNoTopXDialogs>()),
      m_dialogs(*m_ownDialogs) {}

CTopXCommands::CTopXCommands(CTopXViewContext& context, CTopXDialogs& dialogs)
    : m_context(context), m_dialogs(dialogs) {}

CTopXCommands::~CTopXCommands() = default;

bool CTopXCommands::Handles(int /*id*/) const { return false; }
bool CTopXCommands::IsEnabled(int /*id*/) { return false; }
bool CTopXCommands::Run(int /*id*/) { return false; }
std::vector<std::pair<int, std::string>> CTopXCommands::GetMatchesContextMenu() { return {}; }
std::vector<std::pair<int, std::string>> CTopXCommands::GetPlayersContextMenu() { return {}; }
int CTopXCommands::SimulateMatch(int /*stage*/, int /*row*/, bool /*resimulate*/) { return 0; }

}  // namespace qorn
