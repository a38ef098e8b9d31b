// The toolkit's own calls that only the window tests make (drawing a window into a picture, keys
// and moves made through the toolkit's dispatch, dialogs answered, lists read), looked up as the
// program's own (ui/gtk_calls.h): by name, once, each null where the loaded libraries lack it.
// Listed here rather than in the program's list, so that the program names only what it calls;
// the build compares this list too with the toolkit's declarations (gtk_signatures.cpp).
#pragma once

#include <string>
#include <vector>

#include "ui/gtk_calls.h"

namespace test {

using qorn::GtkListNode;

// A key's place on the keyboard (GDK's GdkKeymapKey).
struct GtkKeymapKey {
  unsigned keycode;
  int group;
  int level;
};

// X(result, name, parameters) for each call, written as in ui/gtk_calls.h.
#define QORN_TEST_GTK_CALLS(X)                                                       \
  /* GLib and GObject */                                                             \
  X(void, g_free, (void*))                                                           \
  X(char*, g_strdup, (const char*))                                                  \
  X(void, g_list_free, (GtkListNode*))                                               \
  /* cairo */                                                                        \
  X(void*, cairo_image_surface_create, (int, int, int))                              \
  X(void*, cairo_create, (void*))                                                    \
  X(void, cairo_destroy, (void*))                                                    \
  X(void, cairo_surface_destroy, (void*))                                            \
  X(int, cairo_surface_write_to_png, (void*, const char*))                           \
  /* GDK */                                                                          \
  X(void*, gdk_display_get_default, ())                                              \
  X(void, gdk_display_sync, (void*))                                                 \
  X(void*, gdk_display_get_default_seat, (void*))                                    \
  X(void*, gdk_seat_get_keyboard, (void*))                                           \
  X(void*, gdk_keymap_get_for_display, (void*))                                      \
  X(int, gdk_keymap_get_entries_for_keyval, (void*, unsigned, GtkKeymapKey**, int*)) \
  X(void*, gdk_event_new, (int))                                                     \
  X(void, gdk_event_free, (void*))                                                   \
  X(void, gdk_event_set_device, (void*, void*))                                      \
  /* GTK */                                                                          \
  X(void, gtk_main_do_event, (void*))                                                \
  X(int, gtk_events_pending, ())                                                     \
  X(void*, gtk_settings_get_default, ())                                             \
  X(int, gtk_widget_get_visible, (void*))                                            \
  X(int, gtk_widget_get_mapped, (void*))                                             \
  X(int, gtk_widget_get_allocated_width, (void*))                                    \
  X(int, gtk_widget_get_allocated_height, (void*))                                   \
  X(void, gtk_widget_get_preferred_width, (void*, int*, int*))                       \
  X(void, gtk_widget_draw, (void*, void*))                                           \
  X(void, gtk_container_check_resize, (void*))                                       \
  X(GtkListNode*, gtk_container_get_children, (void*))                               \
  X(GtkListNode*, gtk_window_list_toplevels, ())                                     \
  X(void, gtk_window_move, (void*, int, int))                                        \
  X(void, gtk_dialog_response, (void*, int))                                         \
  X(unsigned long, gtk_message_dialog_get_type, ())                                  \
  X(void, gtk_combo_box_popdown, (void*))                                            \
  X(void*, gtk_cell_view_get_displayed_row, (void*))                                 \
  X(int*, gtk_tree_path_get_indices, (void*))                                        \
  X(void, gtk_tree_path_free, (void*))                                               \
  X(void*, gtk_menu_get_active, (void*))                                             \
  X(void, gtk_menu_popdown, (void*))                                                 \
  X(unsigned long, gtk_print_unix_dialog_get_type, ())                               \
  X(void*, gtk_print_unix_dialog_get_selected_printer, (void*))                      \
  X(void, gtk_print_settings_set, (void*, const char*, const char*))

// The tests' calls beside the program's, each null where the loaded libraries lack it.
struct TestGtkCalls : qorn::GtkCalls {
#define QORN_TEST_GTK_CALL_MEMBER(result, name, parameters) result(*name) parameters = nullptr;
  QORN_TEST_GTK_CALLS(QORN_TEST_GTK_CALL_MEMBER)
#undef QORN_TEST_GTK_CALL_MEMBER
};

// The program's calls and the tests', looked up at the first use.
const TestGtkCalls& TestGtk();

// The names of the tests' calls not found, in the order of the list: none where the toolkit is
// GTK.
std::vector<std::string> MissingTestGtkCalls();

}  // namespace test
