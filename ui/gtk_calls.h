// The toolkit's own calls (GTK 3, GDK, GLib and cairo, under wxWidgets), reached without the
// toolkit's headers: each is looked up by its name, once, among the libraries the process has
// loaded (wxWidgets loads them), and a call not found is null. So the program is built without
// GTK's development files, and where the toolkit is not GTK every call is null: each caller
// checks the calls it needs and does without them.
//
// Each call is listed once below, with its toolkit name and its signature as the toolkit declares
// it, a toolkit object being a void*, a GType an unsigned long and a gboolean an int. A file that
// uses these calls includes no header of the toolkit (some of GLib's names are macros there).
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

// A key's place on the keyboard (GDK's GdkKeymapKey).
struct GtkKeymapKey {
  unsigned keycode;
  int group;
  int level;
};

// X(result, name, parameters) for each call.
#define QORN_GTK_CALLS(X)                                                            \
  /* GLib and GObject */                                                             \
  X(void, g_free, (void*))                                                           \
  X(char*, g_strdup, (const char*))                                                  \
  X(void, g_list_free, (GtkListNode*))                                               \
  X(unsigned long, g_type_from_name, (const char*))                                  \
  X(int, g_type_check_instance_is_a, (void*, unsigned long))                         \
  X(void*, g_object_ref, (void*))                                                    \
  X(void, g_object_unref, (void*))                                                   \
  X(void, g_object_get, (void*, const char*, ...))                                   \
  X(void, g_object_set, (void*, const char*, ...))                                   \
  /* cairo */                                                                        \
  X(void*, cairo_image_surface_create, (int, int, int))                              \
  X(void*, cairo_create, (void*))                                                    \
  X(void, cairo_destroy, (void*))                                                    \
  X(void, cairo_surface_destroy, (void*))                                            \
  X(int, cairo_surface_write_to_png, (void*, const char*))                           \
  /* GDK */                                                                          \
  X(void*, gdk_display_get_default, ())                                              \
  X(void*, gdk_display_get_default_seat, (void*))                                    \
  X(void*, gdk_seat_get_keyboard, (void*))                                           \
  X(void*, gdk_keymap_get_for_display, (void*))                                      \
  X(int, gdk_keymap_get_entries_for_keyval, (void*, unsigned, GtkKeymapKey**, int*)) \
  X(void*, gdk_event_new, (int))                                                     \
  X(void, gdk_event_free, (void*))                                                   \
  X(void, gdk_event_set_device, (void*, void*))                                      \
  X(int, gdk_window_is_visible, (void*))                                             \
  X(void, gdk_window_move, (void*, int, int))                                        \
  /* GTK */                                                                          \
  X(void, gtk_main_do_event, (void*))                                                \
  X(void*, gtk_settings_get_default, ())                                             \
  X(void*, gtk_widget_get_window, (void*))                                           \
  X(int, gtk_widget_get_visible, (void*))                                            \
  X(int, gtk_widget_get_mapped, (void*))                                             \
  X(int, gtk_widget_get_allocated_width, (void*))                                    \
  X(int, gtk_widget_get_allocated_height, (void*))                                   \
  X(void, gtk_widget_get_preferred_width, (void*, int*, int*))                       \
  X(void, gtk_widget_draw, (void*, void*))                                           \
  X(void, gtk_container_check_resize, (void*))                                       \
  X(GtkListNode*, gtk_container_get_children, (void*))                               \
  X(void*, gtk_bin_get_child, (void*))                                               \
  X(GtkListNode*, gtk_window_list_toplevels, ())                                     \
  X(void, gtk_window_move, (void*, int, int))                                        \
  X(void, gtk_dialog_response, (void*, int))                                         \
  X(void*, gtk_dialog_get_widget_for_response, (void*, int))                         \
  X(unsigned long, gtk_message_dialog_get_type, ())                                  \
  X(const char*, gtk_button_get_label, (void*))                                      \
  X(void, gtk_button_set_label, (void*, const char*))                                \
  X(void, gtk_button_set_use_stock, (void*, int))                                    \
  X(unsigned long, gtk_combo_box_get_type, ())                                       \
  X(void*, gtk_combo_box_get_model, (void*))                                         \
  X(int, gtk_combo_box_get_active, (void*))                                          \
  X(void, gtk_combo_box_popdown, (void*))                                            \
  X(unsigned long, gtk_cell_view_get_type, ())                                       \
  X(int, gtk_cell_view_get_fit_model, (void*))                                       \
  X(void, gtk_cell_view_set_fit_model, (void*, int))                                 \
  X(void*, gtk_cell_view_get_displayed_row, (void*))                                 \
  X(int*, gtk_tree_path_get_indices, (void*))                                        \
  X(void, gtk_tree_path_free, (void*))                                               \
  X(const GtkListNode*, gtk_menu_get_for_attach_widget, (void*))                     \
  X(void*, gtk_menu_get_active, (void*))                                             \
  X(void, gtk_menu_set_active, (void*, unsigned))                                    \
  X(void, gtk_menu_popdown, (void*))                                                 \
  X(unsigned long, gtk_print_unix_dialog_get_type, ())                               \
  X(void*, gtk_print_unix_dialog_get_selected_printer, (void*))                      \
  X(void, gtk_print_settings_set, (void*, const char*, const char*))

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

}  // namespace qorn
