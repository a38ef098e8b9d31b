#include "ui/gtk_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorn {
namespace {

// Under GTK every call of the list is found: a name written wrong, or one the toolkit lacks,
// would leave each caller of that call quietly doing without it.
TEST(GtkCalls, EveryCallOfTheListIsFoundUnderTheToolkit) {
  std::string missing;
  for (const std::string& name : MissingGtkCalls()) missing += " " + name;
  EXPECT_EQ(missing, "");
  EXPECT_NE(Gtk().gtk_widget_get_window, nullptr);
}

}  // namespace
}  // namespace qorn
