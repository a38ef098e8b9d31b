/*
 * Turns stored pixel pictures into the icon bundle of the program. For each wanted size a matching
 * picture is looked up, copied into a wxImage and converted through a bitmap into an icon. A size
 * that fails at any step is skipped, so the bundle can be partial or empty.
 */
#include "shell/program_icon.h"

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>

#include <cstdlib>
#include <cstring>

#include "shell/program_icon_pixels.h"

namespace qorn {
namespace {

const ProgramIconPixels* FindIconPicture(const ProgramIconPixels* pictures, std::size_t count,
                                         int size) {
  // Four bytes a pixel: size 16 needs exactly 1024. The copying in IconPictureImage() relies on
  // this match to stay within the picture.
  const std::size_t bytes = static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4;
  for (std::size_t i = 0; i < count; ++i) {
    const ProgramIconPixels& picture = pictures[i];
    if (picture.size == size && picture.pixels != nullptr && picture.bytes == bytes)
      return &picture;
  }
  return nullptr;
}

// The picture as a wxImage, its colours and its alpha copied into buffers of the image's own.
wxImage IconPictureImage(const ProgramIconPixels& picture) {
  const std::size_t count = static_cast<std::size_t>(picture.size) * picture.size;
  // wxImage releases its buffers with free(), so they must come from malloc().
  auto* rgb = static_cast<unsigned char*>(std::malloc(count * 3));
  auto* alpha = static_cast<unsigned char*>(std::malloc(count));
  if (rgb == nullptr || alpha == nullptr) {
    std::free(rgb);
    std::free(alpha);
    return wxImage();
  }
  std::memcpy(rgb, picture.pixels, count * 3);
  // Alpha follows all the colours: at size 16 it starts at byte 768.
  std::memcpy(alpha, picture.pixels + count * 3, count);
  // The image takes both buffers over and frees them.
  return wxImage(picture.size, picture.size, rgb, alpha);
}

}  // namespace

wxIconBundle ProgramIcons() {
  return ProgramIconsFrom(kProgramIconPixels, kProgramIconPixelsCount);
}

wxIconBundle ProgramIconsFrom(const ProgramIconPixels* pictures, std::size_t count) {
  wxIconBundle icons;
  for (int size : kProgramIconSizes) {
    const ProgramIconPixels* picture = FindIconPicture(pictures, count, size);
    if (picture == nullptr) continue;
    const wxImage image = IconPictureImage(*picture);
    if (!image.IsOk()) continue;
    const wxBitmap bitmap(image);
    if (!bitmap.IsOk()) continue;
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    if (icon.IsOk()) icons.AddIcon(icon);
  }
  return icons;
}

}  // namespace qorn
