/*
 * Keeps a list of club names and ids and turns a search's answer into a position in that list.
 * RunClubSearch calls the one installed function with the registry, ClubIndexOfSearch tells
 * cancelled, failed and found answers apart, and IndexOf fills the list before it looks for the
 * id. The installed function is shared by all callers and stays empty until SetClubSearchFunction
 * is called.
 */
#include "database/ui/club_choice.h"

#include "database/societa.h"
#include "platform/prompter.h"

namespace qorn {

void CClubChoice::Fill() {
  // A list that already has entries is kept, so clubs stored later do not appear in it.
  if (list_.empty() && registry_ != nullptr) registry_->GetSortedNameList(&list_);
}

int CClubChoice::IndexOf(int32_t clubId) {
  Fill();
  for (size_t i = 0; i < list_.size(); ++i) {
    if (list_[i].second == clubId) return static_cast<int>(i);
  }
  return -1;
}

std::vector<std::string> CClubChoice::Names() const {
  std::vector<std::string> names;
  names.reserve(list_.size());
  for (const auto& [name, id] : list_) names.push_back(name);
  return names;
}

namespace {
ClubSearchFunction& SearchFunction() {
  // Being local, the object is built on first use, whatever the order of static initialisation.
  static ClubSearchFunction search;
  return search;
}
}  // namespace

void SetClubSearchFunction(ClubSearchFunction search) { SearchFunction() = std::move(search); }

const ClubSearchFunction& GetClubSearchFunction() { return SearchFunction(); }

std::optional<int> ClubIndexOfSearch(CClubChoice& clubs, const std::optional<int32_t>& chosen,
                                     std::string* message) {
  if (!chosen) return std::nullopt;
  if (*chosen < 0) {
    if (message != nullptr) *message = kClubSearchFailedText;
    return std::nullopt;
  }
  // An unlisted club gives an optional holding -1, which callers must tell apart from an empty
  // optional.
  return clubs.IndexOf(*chosen);
}

std::optional<int> RunClubSearch(wxWindow* parent, CClubChoice& clubs) {
  const ClubSearchFunction& search = GetClubSearchFunction();
  if (!search) return std::nullopt;
  std::string message;
  const std::optional<int> index =
      ClubIndexOfSearch(clubs, search(parent, clubs.GetRegistry()), &message);
  if (!message.empty()) ShowMessage(message, MessageKind::Error);
  return index;
}

}  // namespace qorn
