/*
 * Builds an image list picture by picture, keeps each picture's index under its icon id, and sets
 * list rows by that index. The image list stays owned here and the attached list only points at
 * it, so it is taken back before it dies. SetItemIcon needs the id added and a list attached
 * first, in either order.
 */
#include "ui/my_icons.h"

#include <wx/listctrl.h>

#include "ui/icon_pictures.h"

namespace qorn {

CMyIcons::CMyIcons(int n)
    : m_images(std::make_unique<wxImageList>(kIconSize, kIconSize, false, n > 0 ? n : 1)) {}

CMyIcons::~CMyIcons() {
  // A list that outlives the icons must not keep a pointer to the destroyed image list.
  if (m_list && m_list->GetImageList(wxIMAGE_LIST_SMALL) == m_images.get())
    m_list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

int CMyIcons::AddIcon(int iconId) {
  const wxBitmap bitmap = IconPicture(iconId);
  if (!bitmap.IsOk()) return 0;
  return AddBitmap(iconId, bitmap);
}

int CMyIcons::AddBitmap(int iconId, const wxBitmap& bitmap) {
  if (!bitmap.IsOk() || bitmap.GetWidth() != kIconSize || bitmap.GetHeight() != kIconSize)
    return -1;
  // An id added again gets a second image, and rows set before keep the old index.
  const int index = m_images->Add(bitmap);
  if (index < 0) return -1;
  m_indexes[iconId] = index;
  return 1;
}

void CMyIcons::AttachToList(wxListCtrl* list) {
  // The former list is cleared only if it still shows these images, not another image list set
  // since.
  if (m_list && m_list != list && m_list->GetImageList(wxIMAGE_LIST_SMALL) == m_images.get())
    m_list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
  m_list = list;
  if (list) list->SetImageList(m_images.get(), wxIMAGE_LIST_SMALL);
}

int CMyIcons::SetItemIcon(int row, int iconId) {
  if (!m_list) return 0;
  const auto it = m_indexes.find(iconId);
  if (it == m_indexes.end()) return 0;
  if (row < 0 || row >= m_list->GetItemCount()) return 0;
  return m_list->SetItemImage(row, it->second) ? 1 : 0;
}

int CMyIcons::ImageIndex(int iconId) const {
  const auto it = m_indexes.find(iconId);
  return it == m_indexes.end() ? -1 : it->second;
}

}  // namespace qorn
