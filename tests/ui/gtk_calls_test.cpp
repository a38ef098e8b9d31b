#include "ui/gtk_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ui/test_gtk_calls.h"

namespace qorn {
namespace {

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += " " + name;
  return text;
}

// Under GTK every call of both lists is found: a name written wrong, or one the toolkit lacks,
// would leave each caller of that call quietly doing without it (the lists' signatures are
// compared with the toolkit's headers when the window tests build).
TEST(GtkCalls, EveryCallOfTheProgramsListAndOfTheTestsListIsFoundUnderTheToolkit) {
  EXPECT_EQ(Joined(MissingGtkCalls()), "");
  EXPECT_EQ(Joined(::test::MissingTestGtkCalls()), "");
  EXPECT_NE(Gtk().gtk_widget_get_window, nullptr);
  // The tests' calls carry the program's besides, looked up once.
  EXPECT_EQ(::test::TestGtk().gtk_widget_get_window, Gtk().gtk_widget_get_window);
  EXPECT_EQ(FindToolkitCall("qorn_no_such_toolkit_call"), nullptr);
}

}  // namespace
}  // namespace qorn
