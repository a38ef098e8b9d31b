#include "views/group_player_commands.h"

#include <gtest/gtest.h>

namespace qorn {
namespace {

// The commands of the group's players come with their dialogs.
TEST(GroupPlayerCommands, HeaderStandsAlone) { SUCCEED(); }

}  // namespace
}  // namespace qorn
