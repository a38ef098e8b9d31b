// The club list of the player card and of the pair and team dialog: (name, id) pairs of the
// registry in name order, made on first need; item i of the club combo is entry i of the list.
// Also the seam through which the dialogs' "Cerca" button runs the quick club search.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class wxWindow;

namespace qorn {

class CSocieta;

class CClubChoice {
 public:
  void SetRegistry(CSocieta* registry) { registry_ = registry; }
  CSocieta* GetRegistry() const { return registry_; }
  // Fills the list from the registry when it is empty and a registry is set.
  void Fill();
  const std::vector<std::pair<std::string, int32_t>>& List() const { return list_; }
  bool IsEmpty() const { return list_.empty(); }
  int Size() const { return static_cast<int>(list_.size()); }
  // The position of the club id in the list (filled first), -1 when it is not there.
  int IndexOf(int32_t clubId);
  // Whether index names an entry of the list.
  bool Contains(int index) const { return index >= 0 && index < Size(); }
  // The names, in list order.
  std::vector<std::string> Names() const;

 private:
  CSocieta* registry_ = nullptr;
  std::vector<std::pair<std::string, int32_t>> list_;
};

// The quick club search over a registry: the chosen club id, or nothing when cancelled. The club
// dialogs install it; while none is installed the "Cerca" buttons are disabled.
using ClubSearchFunction = std::function<std::optional<int32_t>(wxWindow* parent, CSocieta*)>;
void SetClubSearchFunction(ClubSearchFunction search);
const ClubSearchFunction& GetClubSearchFunction();

inline constexpr const char* kClubSearchFailedText =
    "Impossibile selezionare società, errore interno";

// What a search's answer does to the club choice: nothing for a cancelled search, the message
// above for an id below 0, else the index of that club in the list (-1 when it is not listed:
// nothing selected). *message receives the message to show, if any.
std::optional<int> ClubIndexOfSearch(CClubChoice& clubs, const std::optional<int32_t>& chosen,
                                     std::string* message);

// The "Cerca" button of a dialog with a club list: runs the installed search from parent and
// shows the message of a failed one; the index of the club found (-1: not listed), or nothing
// (no search installed, cancelled, failed).
std::optional<int> RunClubSearch(wxWindow* parent, CClubChoice& clubs);

}  // namespace qorn
