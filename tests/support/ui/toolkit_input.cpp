#include "support/ui/toolkit_input.h"

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <cstdint>

#include "support/ui/test_gtk_calls.h"

namespace test {

namespace {

// The key event of the toolkit (GdkEventKey; its layout is fixed for the toolkit's version the
// program uses). Only the fields are set; the toolkit allocates and frees the event.
struct KeyEventFields {
  int type;
  void* window;
  int8_t sendEvent;
  uint32_t time;
  unsigned state;
  unsigned keyval;
  int length;
  char* string;
  uint16_t hardwareKeycode;
  uint8_t group;
  unsigned isModifier : 1;
};

constexpr int kKeyPress = 8;    // GDK_KEY_PRESS
constexpr int kKeyRelease = 9;  // GDK_KEY_RELEASE

// Null where a call needed is missing.
const ::test::TestGtkCalls* Api() {
  const ::test::TestGtkCalls& gtk = ::test::TestGtk();
  const bool found = gtk.gdk_event_new && gtk.gdk_event_free && gtk.gdk_event_set_device &&
                     gtk.gtk_main_do_event && gtk.gtk_widget_get_window && gtk.g_object_ref &&
                     gtk.g_strdup && gtk.g_free && gtk.gdk_display_get_default &&
                     gtk.gdk_display_get_default_seat && gtk.gdk_seat_get_keyboard &&
                     gtk.gdk_keymap_get_for_display && gtk.gdk_keymap_get_entries_for_keyval &&
                     gtk.gtk_window_move;
  return found ? &gtk : nullptr;
}

// One key event handed to the toolkit. Each event carries a time of its own: the toolkit's
// bindings take an event identical to the one before for the same event seen twice.
void Deliver(const ::test::TestGtkCalls& api, void* gdkWindow, int type, unsigned keyval,
             unsigned modifiers, uint16_t keycode) {
  static uint32_t clock = 1000;
  void* event = api.gdk_event_new(type);
  auto* key = static_cast<KeyEventFields*>(event);
  key->window = api.g_object_ref(gdkWindow);
  key->sendEvent = 0;
  key->time = ++clock;
  key->state = modifiers;
  key->keyval = keyval;
  key->length = 0;
  key->string = api.g_strdup("");
  key->hardwareKeycode = keycode;
  key->group = 0;
  key->isModifier = 0;
  void* display = api.gdk_display_get_default();
  if (void* seat = display != nullptr ? api.gdk_display_get_default_seat(display) : nullptr) {
    if (void* keyboard = api.gdk_seat_get_keyboard(seat)) api.gdk_event_set_device(event, keyboard);
  }
  api.gtk_main_do_event(event);
  api.gdk_event_free(event);
}

}  // namespace

bool PressKey(wxWindow* window, unsigned keyval, unsigned modifiers) {
  const ::test::TestGtkCalls* api = Api();
  wxWindow* top = window != nullptr ? wxGetTopLevelParent(window) : nullptr;
  if (api == nullptr || top == nullptr || top->GetHandle() == nullptr) return false;
  void* gdkWindow = api->gtk_widget_get_window(top->GetHandle());
  if (gdkWindow == nullptr) return false;
  uint16_t keycode = 0;
  ::test::GtkKeymapKey* keys = nullptr;
  int count = 0;
  void* display = api->gdk_display_get_default();
  if (display != nullptr &&
      api->gdk_keymap_get_entries_for_keyval(api->gdk_keymap_get_for_display(display), keyval,
                                             &keys, &count) &&
      count > 0) {
    keycode = static_cast<uint16_t>(keys[0].keycode);
  }
  api->g_free(keys);
  Deliver(*api, gdkWindow, kKeyPress, keyval, modifiers, keycode);
  Deliver(*api, gdkWindow, kKeyRelease, keyval, modifiers, keycode);
  return true;
}

bool MoveAsWindowManager(wxWindow* topLevel, int x, int y) {
  const ::test::TestGtkCalls* api = Api();
  if (api == nullptr || topLevel == nullptr || !topLevel->IsTopLevel() ||
      topLevel->GetHandle() == nullptr) {
    return false;
  }
  api->gtk_window_move(topLevel->GetHandle(), x, y);
  return true;
}

}  // namespace test
