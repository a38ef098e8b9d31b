#include "ui/my_icons.h"

#include <wx/listctrl.h>

#include "ui/icon_pictures.h"

namespace qorn {

CMyIcons::CMyIcons(int n)
    : images_(std::make_unique<wxImageList>(kIconSize, kIconSize, false, n > 0 ? n : 1)) {}

CMyIcons::~CMyIcons() {
  // A list that outlives the icons must not keep a pointer to the destroyed image list.
  if (list_ && list_->GetImageList(wxIMAGE_LIST_SMALL) == images_.get())
    list_->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

int CMyIcons::AddIcon(int iconId) {
  const wxBitmap bitmap = IconPicture(iconId);
  if (!bitmap.IsOk()) return 0;
  return AddBitmap(iconId, bitmap);
}

int CMyIcons::AddBitmap(int iconId, const wxBitmap& bitmap) {
  if (!bitmap.IsOk() || bitmap.GetWidth() != kIconSize || bitmap.GetHeight() != kIconSize)
    return -1;
  const int index = images_->Add(bitmap);
  if (index < 0) return -1;
  indexes_[iconId] = index;
  return 1;
}

void CMyIcons::AttachToList(wxListCtrl* list) {
  if (list_ && list_ != list && list_->GetImageList(wxIMAGE_LIST_SMALL) == images_.get())
    list_->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
  list_ = list;
  if (list) list->SetImageList(images_.get(), wxIMAGE_LIST_SMALL);
}

int CMyIcons::SetItemIcon(int row, int iconId) {
  if (!list_) return 0;
  const auto it = indexes_.find(iconId);
  if (it == indexes_.end()) return 0;
  if (row < 0 || row >= list_->GetItemCount()) return 0;
  return list_->SetItemImage(row, it->second) ? 1 : 0;
}

int CMyIcons::ImageIndex(int iconId) const {
  const auto it = indexes_.find(iconId);
  return it == indexes_.end() ? -1 : it->second;
}

}  // namespace qorn
