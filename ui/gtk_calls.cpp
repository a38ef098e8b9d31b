/*
 * Expands the single list of calls into lookups by name and into null checks, so a call added to
 * the list needs no change here.
 */
#include "ui/gtk_calls.h"

#include <dlfcn.h>

namespace qorn {

namespace {

template <typename F>
void Find(F& call, const char* name) {
  call = reinterpret_cast<F>(FindToolkitCall(name));
}

GtkCalls LookUp() {
  GtkCalls calls;
#define QORN_GTK_CALL_FIND(result, name, parameters) Find(calls.name, #name);
  QORN_GTK_CALLS(QORN_GTK_CALL_FIND)
#undef QORN_GTK_CALL_FIND
  return calls;
}

}  // namespace

void* FindToolkitCall(const char* name) { return dlsym(RTLD_DEFAULT, name); }

const GtkCalls& Gtk() {
  // Filled once, even when threads arrive together: a call whose library is loaded later stays
  // null.
  static const GtkCalls calls = LookUp();
  return calls;
}

std::vector<std::string> MissingGtkCalls() {
  const GtkCalls& calls = Gtk();
  std::vector<std::string> missing;
#define QORN_GTK_CALL_MISSING(result, name, parameters) \
  if (calls.name == nullptr) missing.emplace_back(#name);
  QORN_GTK_CALLS(QORN_GTK_CALL_MISSING)
#undef QORN_GTK_CALL_MISSING
  return missing;
}

}  // namespace qorn
