// Compares every call of the toolkit that the program (ui/gtk_calls.h) and the window tests
// (test_gtk_calls.h) look up by name with the toolkit's own declaration, at build time: a call
// written with a parameter too many or too few, or of another kind, would be called wrongly and
// fail only at run time, where the toolkit's headers would have caught it. The program itself is
// built without those headers and links no toolkit library; this file only compiles against them
// and makes no call.
// Some listed calls are deprecated in GTK 3 (wxWidgets still uses them): the declaration is what
// counts here.
#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <type_traits>

#include "support/ui/test_gtk_calls.h"
#include "ui/gtk_calls.h"

namespace test {
namespace {

// A toolkit type as our lists write it: an enum is an int, GLib's list and GDK's keymap key
// have their own mirrors, any other pointer to a toolkit object is a void*, and pointers to
// plain numbers and characters stay as they are.
template <typename T>
struct Written {
  using type = std::conditional_t<std::is_enum_v<T>, int, T>;
};
template <typename T>
struct Written<T*> {
  using type = std::conditional_t<std::is_arithmetic_v<std::remove_cv_t<T>> ||
                                      std::is_pointer_v<T> || std::is_void_v<T>,
                                  T*, void*>;
};
template <>
struct Written<GList*> {
  using type = qorn::GtkListNode*;
};
template <>
struct Written<const GList*> {
  using type = const qorn::GtkListNode*;
};
template <>
struct Written<GdkKeymapKey**> {
  using type = GtkKeymapKey**;
};
template <typename T>
using WrittenT = typename Written<T>::type;

template <typename F>
struct WrittenCall;
template <typename R, typename... A>
struct WrittenCall<R(A...)> {
  using type = WrittenT<R>(WrittenT<A>...);
};
template <typename R, typename... A>
struct WrittenCall<R(A..., ...)> {
  using type = WrittenT<R>(WrittenT<A>..., ...);
};

// GLib marks its variadic calls as ending with a null (an attribute of the declaration, not of
// the type): a function type taken as a template argument drops it, which the compiler says.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"
#define QORN_CHECK_GTK_SIGNATURE(result, name, parameters)                                       \
  static_assert(std::is_same_v<typename WrittenCall<decltype(::name)>::type, result parameters>, \
                #name " is listed with a signature other than the toolkit's");
QORN_GTK_CALLS(QORN_CHECK_GTK_SIGNATURE)
QORN_TEST_GTK_CALLS(QORN_CHECK_GTK_SIGNATURE)
#undef QORN_CHECK_GTK_SIGNATURE
#pragma GCC diagnostic pop

}  // namespace
}  // namespace test
