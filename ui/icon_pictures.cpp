/*
 * Turns an icon id into a 16 x 16 picture: the id selects a shape and a colour from a table, the
 * shape is painted on a canvas, and the canvas's bytes are handed out or copied into a bitmap. The
 * canvas starts fully transparent and each painted pixel becomes fully opaque, so edges are hard.
 * Later strokes overwrite earlier ones, which makes the order of the drawing steps part of each
 * picture.
 */
#include "ui/icon_pictures.h"

#include <wx/image.h>

#include <cstdlib>

namespace qorn {
namespace {

enum class Shape { Person, EnteredPerson, Club, Disc, Ring, Warning, Info, Error, Page };

struct Picture {
  int id;
  Shape shape;
  uint32_t colour;  // 0x00RRGGBB
};

constexpr Picture kPictures[] = {
    {kIconPlayerEnteredMale, Shape::EnteredPerson, 0x2060D0},
    {kIconPlayerMale, Shape::Person, 0x2060D0},
    {kIconPlayerFemale, Shape::Person, 0xD03080},
    {kIconClubWithPlayers, Shape::Club, 0x208040},
    {kIconClubEmpty, Shape::Club, 0x909090},
    {kIconPlayerEnteredFemale, Shape::EnteredPerson, 0xD03080},
    {kIconMatchWaiting, Shape::Disc, 0xD02020},
    {kIconMatchPlayed, Shape::Disc, 0x20A040},
    {kIconMatchPlaying, Shape::Disc, 0xF0D000},
    {kIconMatchNotPlayable, Shape::Disc, 0xA0A0A0},
    {kIconMatchExtra, Shape::Ring, 0x2060D0},
    {kIconMatchTeam, Shape::Disc, 0x2060D0},
    {kIconMatchLive, Shape::Disc, 0xD000D0},
    {kIconDocument, Shape::Page, 0x2060D0},
    {kIconConflictError, Shape::Error, 0xD02020},
    {kIconConflictInfo, Shape::Info, 0x2060D0},
    {kIconConflictWarning, Shape::Warning, 0xE0A000},
    {kIconEntry, Shape::Page, 0x208040},
    {kIconWarning, Shape::Warning, 0xE0A000},
};

const Picture* Find(int id) {
  // The loop variable must stay a reference: the address returned points into the table, which
  // lives as long as the program.
  for (const Picture& p : kPictures)
    if (p.id == id) return &p;
  return nullptr;
}

class Canvas {
 public:
  Canvas() : m_pixels(kIconSize * kIconSize * 4, 0) {}

  void Set(int x, int y, uint32_t rgb) {
    // Shapes may run past the edge: the body's disc has its centre at y 15 and a radius of 6
    // pixels, and its lower part is dropped here.
    if (x < 0 || y < 0 || x >= kIconSize || y >= kIconSize) return;
    uint8_t* p = &m_pixels[static_cast<size_t>((y * kIconSize + x) * 4)];
    p[0] = static_cast<uint8_t>(rgb >> 16);
    p[1] = static_cast<uint8_t>(rgb >> 8);
    p[2] = static_cast<uint8_t>(rgb);
    p[3] = 0xFF;
  }
  // Disc of radius r (in half pixels) around the centre (cx, cy) given in half pixels.
  void Disc(int cx2, int cy2, int r2, uint32_t rgb) {
    for (int y = 0; y < kIconSize; ++y)
      for (int x = 0; x < kIconSize; ++x) {
        // The centre of pixel x lies at 2x + 1 half pixels, so a centre of 16 falls between
        // columns 7 and 8. For radius 13 on row 7, dy is -1: column 1 gives 169 + 1 = 170, over
        // 169, and column 2 gives 122, so the row spans columns 2 to 13.
        const int dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
        if (dx * dx + dy * dy <= r2 * r2) Set(x, y, rgb);
      }
  }
  void Rect(int x0, int y0, int x1, int y1, uint32_t rgb) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Set(x, y, rgb);
  }
  // Leaves the canvas without pixels, so nothing may be drawn on it afterwards.
  std::vector<uint8_t> Take() { return std::move(m_pixels); }

 private:
  std::vector<uint8_t> m_pixels;
};

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kDark = 0x303030;
constexpr uint32_t kTick = 0x10A010;

void DrawTick(Canvas& c) {
  // A small tick in the bottom-right corner.
  const int pts[][2] = {{10, 12}, {11, 13}, {12, 14}, {13, 13}, {14, 12}, {15, 11}, {15, 10}};
  for (const auto& p : pts) {
    c.Set(p[0], p[1], kTick);
    c.Set(p[0], p[1] - 1, kTick);
  }
}

void Draw(Canvas& c, const Picture& p) {
  switch (p.shape) {
    case Shape::Person:
    case Shape::EnteredPerson:
      c.Disc(16, 9, 7, p.colour);    // head
      c.Disc(16, 30, 12, p.colour);  // shoulders and body
      // The tick comes after the body, whose disc covers some of the same pixels.
      if (p.shape == Shape::EnteredPerson) DrawTick(c);
      break;
    case Shape::Club:
      // Each row is one pixel wider on both sides, from columns 7-8 at row 1 to 1-14 at row 7, one
      // past the walls.
      for (int y = 1; y < 8; ++y) c.Rect(8 - y, y, 7 + y, y, p.colour);  // roof
      c.Rect(2, 8, 13, 14, p.colour);                                    // walls
      c.Rect(6, 10, 9, 14, kWhite);                                      // door
      break;
    case Shape::Disc:
      c.Disc(16, 16, 13, p.colour);
      break;
    case Shape::Ring:
      c.Disc(16, 16, 13, p.colour);
      // The hole is painted white, not left transparent.
      c.Disc(16, 16, 8, kWhite);
      break;
    case Shape::Warning:
      // The integer division widens the triangle every second row: rows 1 and 2 span columns 7-8,
      // rows 13 and 14 span 1-14.
      for (int y = 1; y < 15; ++y) c.Rect(8 - (y + 1) / 2, y, 7 + (y + 1) / 2, y, p.colour);
      c.Rect(7, 5, 8, 10, kDark);
      c.Rect(7, 12, 8, 13, kDark);
      break;
    case Shape::Info:
      c.Disc(16, 16, 15, p.colour);
      c.Rect(7, 3, 8, 4, kWhite);
      c.Rect(7, 6, 8, 12, kWhite);
      break;
    case Shape::Error:
      c.Disc(16, 16, 15, p.colour);
      // Two mirrored diagonals, each two pixels wide: row 4 paints columns 4, 5, 10 and 11.
      for (int i = 4; i < 12; ++i) {
        c.Set(i, i, kWhite);
        c.Set(i + 1, i, kWhite);
        c.Set(15 - i, i, kWhite);
        c.Set(14 - i, i, kWhite);
      }
      break;
    case Shape::Page:
      c.Rect(3, 1, 12, 14, kWhite);
      c.Rect(3, 1, 12, 1, p.colour);
      c.Rect(3, 14, 12, 14, p.colour);
      c.Rect(3, 1, 3, 14, p.colour);
      c.Rect(12, 1, 12, 14, p.colour);
      // Text lines at rows 4, 7 and 10.
      for (int y = 4; y <= 11; y += 3) c.Rect(5, y, 10, y, p.colour);
      break;
  }
}

}  // namespace

bool HasIconPicture(int iconId) { return Find(iconId) != nullptr; }

std::vector<uint8_t> IconPicturePixels(int iconId) {
  const Picture* p = Find(iconId);
  if (!p) return {};
  Canvas canvas;
  Draw(canvas, *p);
  return canvas.Take();
}

wxBitmap IconPicture(int iconId) {
  const std::vector<uint8_t> pixels = IconPicturePixels(iconId);
  if (pixels.empty()) return wxBitmap();
  wxImage image(kIconSize, kIconSize);
  // SetAlpha needs an image that already has an alpha channel.
  image.InitAlpha();
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) {
      const uint8_t* p = &pixels[static_cast<size_t>((y * kIconSize + x) * 4)];
      image.SetRGB(x, y, p[0], p[1], p[2]);
      image.SetAlpha(x, y, p[3]);
    }
  return wxBitmap(image);
}

}  // namespace qorn
