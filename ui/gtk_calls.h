// The toolkit's own calls (GTK 3, GDK and GLib, under wxWidgets) that the program makes, reached
// without the toolkit's headers: each is looked up by its name, once, among the libraries the
// process has loaded (wxWidgets loads them), and a call not found is null. So the program is built
// without GTK's development files, and where the toolkit is not GTK every call is null: each caller
// checks the calls it needs and does without them.
//
// Each call is listed once below, with its toolkit name and its signature as the toolkit declares
// it, a toolkit object being a void*, a GType an unsigned long, a gboolean an int and an enum an
// int. A file that uses these calls includes no header of the toolkit (some of GLib's names are
// macros there). The calls only the tests make are listed with the tests
// (tests/support/ui/test_gtk_calls.h); the window tests' build compares both lists with the
// toolkit's own declarations (tests/support/ui/gtk_signatures.cpp), so a signature written wrong
// here fails the build, not a caller at run time.
#pragma once

#include <string>
#include <vector>

namespace qorn {

// A node of the toolkit's list (GLib's GList).
struct GtkListNode {
  void* data;
  GtkListNode* next;
  GtkListNode* prev;
};

// X(result, name, parameters) for each call.
#define QORN_GTK_CALLS(X)                                    \
  /* GLib and GObject */                                     \
  X(unsigned long, g_type_from_name, (const char*))          \
  X(int, g_type_check_instance_is_a, (void*, unsigned long)) \
  X(void*, g_object_ref, (void*))                            \
  X(void, g_object_unref, (void*))                           \
  X(void, g_object_get, (void*, const char*, ...))           \
  X(void, g_object_set, (void*, const char*, ...))           \
  /* GDK */                                                  \
  X(int, gdk_window_is_visible, (void*))                     \
  X(void, gdk_window_move, (void*, int, int))                \
  /* GTK */                                                  \
  X(void*, gtk_widget_get_window, (void*))                   \
  X(void*, gtk_bin_get_child, (void*))                       \
  X(void*, gtk_dialog_get_widget_for_response, (void*, int)) \
  X(const char*, gtk_button_get_label, (void*))              \
  X(void, gtk_button_set_label, (void*, const char*))        \
  X(void, gtk_button_set_use_stock, (void*, int))            \
  X(unsigned long, gtk_combo_box_get_type, ())               \
  X(void*, gtk_combo_box_get_model, (void*))                 \
  X(int, gtk_combo_box_get_active, (void*))                  \
  X(unsigned long, gtk_cell_view_get_type, ())               \
  X(int, gtk_cell_view_get_fit_model, (void*))               \
  X(void, gtk_cell_view_set_fit_model, (void*, int))         \
  X(GtkListNode*, gtk_menu_get_for_attach_widget, (void*))   \
  X(void, gtk_menu_set_active, (void*, unsigned))

// The calls, each null where the loaded libraries lack it.
struct GtkCalls {
#define QORN_GTK_CALL_MEMBER(result, name, parameters) result(*name) parameters = nullptr;
  QORN_GTK_CALLS(QORN_GTK_CALL_MEMBER)
#undef QORN_GTK_CALL_MEMBER
};

// The calls, looked up at the first use.
const GtkCalls& Gtk();

// The names of the calls not found, in the order of the list: none where the toolkit is GTK.
std::vector<std::string> MissingGtkCalls();

// A call of the toolkit by its name among the loaded libraries, null when none has it (the tests'
// own list is looked up through this too).
void* FindToolkitCall(const char* name);

}  // namespace qorn
