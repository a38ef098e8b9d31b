#include "support/ui/toolkit_input.h"

#include <dlfcn.h>
#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <cstdint>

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

struct KeymapKey {
  unsigned keycode;
  int group;
  int level;
};

constexpr int kKeyPress = 8;    // GDK_KEY_PRESS
constexpr int kKeyRelease = 9;  // GDK_KEY_RELEASE

// The few toolkit functions, looked up in the libraries the program already has loaded.
struct GdkApi {
  void* (*eventNew)(int) = nullptr;
  void (*eventFree)(void*) = nullptr;
  void (*eventSetDevice)(void*, void*) = nullptr;
  void (*mainDoEvent)(void*) = nullptr;
  void* (*widgetGetWindow)(void*) = nullptr;
  void* (*objectRef)(void*) = nullptr;
  char* (*strdup)(const char*) = nullptr;
  void (*free)(void*) = nullptr;
  void* (*displayGetDefault)() = nullptr;
  void* (*displayGetDefaultSeat)(void*) = nullptr;
  void* (*seatGetKeyboard)(void*) = nullptr;
  void* (*keymapForDisplay)(void*) = nullptr;
  int (*keymapEntries)(void*, unsigned, KeymapKey**, int*) = nullptr;
  void (*windowMove)(void*, int, int) = nullptr;

  template <typename F>
  static bool Find(F& fn, const char* name) {
    fn = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
    return fn != nullptr;
  }
  bool Load() {
    return Find(eventNew, "gdk_event_new") && Find(eventFree, "gdk_event_free") &&
           Find(eventSetDevice, "gdk_event_set_device") && Find(mainDoEvent, "gtk_main_do_event") &&
           Find(widgetGetWindow, "gtk_widget_get_window") && Find(objectRef, "g_object_ref") &&
           Find(strdup, "g_strdup") && Find(free, "g_free") &&
           Find(displayGetDefault, "gdk_display_get_default") &&
           Find(displayGetDefaultSeat, "gdk_display_get_default_seat") &&
           Find(seatGetKeyboard, "gdk_seat_get_keyboard") &&
           Find(keymapForDisplay, "gdk_keymap_get_for_display") &&
           Find(keymapEntries, "gdk_keymap_get_entries_for_keyval") &&
           Find(windowMove, "gtk_window_move");
  }
};

const GdkApi* Api() {
  static GdkApi api;
  static const bool loaded = api.Load();
  return loaded ? &api : nullptr;
}

// One key event handed to the toolkit. Each event carries a time of its own: the toolkit's
// bindings take an event identical to the one before for the same event seen twice.
void Deliver(const GdkApi& api, void* gdkWindow, int type, unsigned keyval, unsigned modifiers,
             uint16_t keycode) {
  static uint32_t clock = 1000;
  void* event = api.eventNew(type);
  auto* key = static_cast<KeyEventFields*>(event);
  key->window = api.objectRef(gdkWindow);
  key->sendEvent = 0;
  key->time = ++clock;
  key->state = modifiers;
  key->keyval = keyval;
  key->length = 0;
  key->string = api.strdup("");
  key->hardwareKeycode = keycode;
  key->group = 0;
  key->isModifier = 0;
  void* display = api.displayGetDefault();
  if (void* seat = display != nullptr ? api.displayGetDefaultSeat(display) : nullptr) {
    if (void* keyboard = api.seatGetKeyboard(seat)) api.eventSetDevice(event, keyboard);
  }
  api.mainDoEvent(event);
  api.eventFree(event);
}

}  // namespace

bool PressKey(wxWindow* window, unsigned keyval, unsigned modifiers) {
  const GdkApi* api = Api();
  wxWindow* top = window != nullptr ? wxGetTopLevelParent(window) : nullptr;
  if (api == nullptr || top == nullptr || top->GetHandle() == nullptr) return false;
  void* gdkWindow = api->widgetGetWindow(top->GetHandle());
  if (gdkWindow == nullptr) return false;
  uint16_t keycode = 0;
  KeymapKey* keys = nullptr;
  int count = 0;
  void* display = api->displayGetDefault();
  if (display != nullptr &&
      api->keymapEntries(api->keymapForDisplay(display), keyval, &keys, &count) && count > 0) {
    keycode = static_cast<uint16_t>(keys[0].keycode);
  }
  api->free(keys);
  Deliver(*api, gdkWindow, kKeyPress, keyval, modifiers, keycode);
  Deliver(*api, gdkWindow, kKeyRelease, keyval, modifiers, keycode);
  return true;
}

bool MoveAsWindowManager(wxWindow* topLevel, int x, int y) {
  const GdkApi* api = Api();
  if (api == nullptr || topLevel == nullptr || !topLevel->IsTopLevel() ||
      topLevel->GetHandle() == nullptr) {
    return false;
  }
  api->windowMove(topLevel->GetHandle(), x, y);
  return true;
}

}  // namespace test
