#include "ui/window_placement.h"

#include <wx/toplevel.h>

#include <cstdint>

#include "platform/profile.h"

namespace qorn {

namespace {

constexpr const char* kSettingsSection = "Settings";

void PutInt(std::string* out, int value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

int GetInt(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return static_cast<int>(v);
}

}  // namespace

std::string EncodePlacement(const PlacementRect& rect) {
  std::string out;
  PutInt(&out, rect.left);
  PutInt(&out, rect.top);
  PutInt(&out, rect.right);
  PutInt(&out, rect.bottom);
  return out;
}

std::optional<PlacementRect> DecodePlacement(std::string_view bytes) {
  if (bytes.size() != kPlacementBlobSize) return std::nullopt;
  return PlacementRect{GetInt(bytes, 0), GetInt(bytes, 4), GetInt(bytes, 8), GetInt(bytes, 12)};
}

int RestoreWindowPlacement(wxTopLevelWindow* window, std::string_view valueName) {
  if (!window) return 0;
  const std::optional<std::string> stored = GetProfileBinary(kSettingsSection, valueName);
  if (!stored) return 1;
  const std::optional<PlacementRect> rect = DecodePlacement(*stored);
  if (!rect) return 1;
  if (window->IsMaximized() || window->IsIconized()) window->Restore();
  // A stored rectangle turned inside out, or one whose size no window can have, keeps the
  // window's own size.
  const int64_t width = int64_t{rect->right} - rect->left;
  const int64_t height = int64_t{rect->bottom} - rect->top;
  if (width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX)
    window->SetSize(rect->left, rect->top, static_cast<int>(width), static_cast<int>(height));
  else
    window->Move(rect->left, rect->top);
  return 1;
}

int SaveWindowPlacement(wxTopLevelWindow* window, std::string_view valueName) {
  if (!window || window->IsMaximized() || window->IsIconized()) return 0;
  const wxRect r = window->GetRect();
  const std::string bytes = EncodePlacement(
      {r.GetLeft(), r.GetTop(), r.GetLeft() + r.GetWidth(), r.GetTop() + r.GetHeight()});
  WriteProfileBinary(kSettingsSection, valueName, bytes.data(), bytes.size());
  return 1;
}

}  // namespace qorn
