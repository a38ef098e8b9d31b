// The icon list of list controls: 16 x 16 images registered under the program's icon ids and
// set on the rows of a list. The pictures are drawn in code (see icon_pictures.h).
#pragma once

#include <wx/bitmap.h>
#include <wx/imaglist.h>
#include <wx/weakref.h>

#include <map>
#include <memory>

class wxListCtrl;

namespace qorn {

class CMyIcons {
 public:
  // n: the image list's initial size and growth.
  explicit CMyIcons(int n);
  virtual ~CMyIcons();
  CMyIcons(const CMyIcons&) = delete;
  CMyIcons& operator=(const CMyIcons&) = delete;

  // 0 when there is no picture for the id, -1 when the image list refuses it; else adds it as a
  // new image, maps id -> image index and returns 1.
  int AddIcon(int iconId);
  // The same with a picture of the caller's.
  int AddBitmap(int iconId, const wxBitmap& bitmap);
  // Remembers the list and makes the image list its small-image list (none: only remembered).
  // The list gives the image list up when the icons are destroyed first.
  void AttachToList(wxListCtrl* list);
  // 0 when no list is attached or the id is not registered; else sets the image of the row's
  // first column and returns the list's answer (1 done, 0 refused).
  int SetItemIcon(int row, int iconId);

  // The image index of an id, or -1.
  int ImageIndex(int iconId) const;
  wxImageList* ImageList() const { return m_images.get(); }

 private:
  std::unique_ptr<wxImageList> m_images;
  wxWeakRef<wxListCtrl> m_list;
  std::map<int, int> m_indexes;
};

}  // namespace qorn
