/*
 * Fills a single table with the program's toolkit calls and the tests' own, and reports which of
 * the latter were not found. Both steps expand the same list, so an added entry is looked up and
 * checked without changes here.
 */
#include "support/ui/test_gtk_calls.h"

namespace test {

namespace {

TestGtkCalls LookUpTestCalls() {
  TestGtkCalls calls;
  // Copies the inherited part only; the tests' own pointers are filled below.
  static_cast<qorn::GtkCalls&>(calls) = qorn::Gtk();
#define QORN_TEST_GTK_CALL_FIND(result, name, parameters) \
  calls.name = reinterpret_cast<result(*) parameters>(qorn::FindToolkitCall(#name));
  QORN_TEST_GTK_CALLS(QORN_TEST_GTK_CALL_FIND)
#undef QORN_TEST_GTK_CALL_FIND
  return calls;
}

}  // namespace

const TestGtkCalls& TestGtk() {
  static const TestGtkCalls calls = LookUpTestCalls();
  return calls;
}

std::vector<std::string> MissingTestGtkCalls() {
  const TestGtkCalls& calls = TestGtk();
  std::vector<std::string> missing;
#define QORN_TEST_GTK_CALL_MISSING(result, name, parameters) \
  if (calls.name == nullptr) missing.emplace_back(#name);
  QORN_TEST_GTK_CALLS(QORN_TEST_GTK_CALL_MISSING)
#undef QORN_TEST_GTK_CALL_MISSING
  return missing;
}

}  // namespace test
