// The program's icon: the pictures stored in the program are, size by size, exactly the pixels
// wxWidgets' SVG support rasterises from the drawing, and the bundle the main window gets shows
// them unchanged. With QORN_WRITE_PROGRAM_ICON_PIXELS=<file> the first test writes the stored
// pictures' source anew from the drawing instead (scripts/make-program-icon-pixels.sh).
#include "shell/program_icon.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/icon.h>
#include <wx/image.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "shell/program_icon_pixels.h"
#include "shell/program_icon_svg.h"

namespace qorn {
namespace {

constexpr const char* kRemakeProgramIconPixels =
    "the stored pictures no longer match share/icons/qorn.svg: run "
    "scripts/make-program-icon-pixels.sh to write shell/program_icon_pixels.cpp anew";

using IconPixels = std::vector<unsigned char>;

// A picture's pixels as wxImage holds them and the program stores them: the red, green and blue
// of every pixel, then the alpha of every pixel (255 each when the picture has no alpha).
IconPixels IconImagePixels(const wxImage& image) {
  const std::size_t count = static_cast<std::size_t>(image.GetWidth()) * image.GetHeight();
  IconPixels pixels(image.GetData(), image.GetData() + count * 3);
  if (image.HasAlpha())
    pixels.insert(pixels.end(), image.GetAlpha(), image.GetAlpha() + count);
  else
    pixels.resize(count * 4, 255);
  return pixels;
}

// The drawing rasterised at each size exactly as the program did at every start before its
// pictures were stored; a size that does not rasterise is absent.
std::map<int, IconPixels> RasteriseProgramIconDrawing() {
  std::map<int, IconPixels> pictures;
  const std::string svg = kProgramIconSvg;
  const wxBitmapBundle drawing = wxBitmapBundle::FromSVG(svg.c_str(), wxSize(256, 256));
  if (!drawing.IsOk()) return pictures;
  for (int size : kProgramIconSizes) {
    const wxBitmap bitmap = drawing.GetBitmap(wxSize(size, size));
    if (bitmap.IsOk()) pictures[size] = IconImagePixels(bitmap.ConvertToImage());
  }
  return pictures;
}

const ProgramIconPixels* StoredProgramIconPixels(int size) {
  for (std::size_t i = 0; i < kProgramIconPixelsCount; ++i)
    if (kProgramIconPixels[i].size == size) return &kProgramIconPixels[i];
  return nullptr;
}

// Equal pixels, or where the first difference is.
testing::AssertionResult SameIconPixels(const IconPixels& actual, const ProgramIconPixels& stored) {
  if (actual.size() != stored.bytes)
    return testing::AssertionFailure()
           << actual.size() << " bytes against " << stored.bytes << " stored";
  const std::size_t count = actual.size() / 4;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] == stored.pixels[i]) continue;
    const std::size_t pixel = i < count * 3 ? i / 3 : i - count * 3;
    static const char* const kColours[] = {"red", "green", "blue"};
    const char* channel = i < count * 3 ? kColours[i % 3] : "alpha";
    return testing::AssertionFailure()
           << channel << " of pixel (" << pixel % stored.size << ", " << pixel / stored.size
           << "): " << int(actual[i]) << " against " << int(stored.pixels[i]) << " stored";
  }
  return testing::AssertionSuccess();
}

// The source of shell/program_icon_pixels.cpp holding `pictures`.
std::string ProgramIconPixelsSource(const std::map<int, IconPixels>& pictures) {
  std::ostringstream out;
  out << "// Written by scripts/make-program-icon-pixels.sh: share/icons/qorn.svg rasterised by\n"
         "// wxWidgets' SVG support. Do not edit; a window test checks it against the drawing.\n"
         "#include \"shell/program_icon_pixels.h\"\n\n"
         "#include <iterator>\n\n"
         "namespace qorn {\n"
         "namespace {\n\n"
         "// clang-format off\n";
  for (const auto& [size, pixels] : pictures) {
    out << "const unsigned char kProgramIcon" << size << "Pixels[] = {\n";
    std::string line;
    for (unsigned char byte : pixels) {
      const std::string item = std::to_string(int(byte)) + ",";
      if (line.size() + item.size() > 100) {
        out << line << "\n";
        line.clear();
      }
      line += item;
    }
    out << line << "\n};\n";
  }
  out << "// clang-format on\n\n"
         "}  // namespace\n\n"
         "const ProgramIconPixels kProgramIconPixels[] = {\n";
  for (const auto& [size, pixels] : pictures)
    out << "    {" << size << ", kProgramIcon" << size << "Pixels, sizeof(kProgramIcon" << size
        << "Pixels)},\n";
  out << "};\n"
         "const std::size_t kProgramIconPixelsCount = std::size(kProgramIconPixels);\n\n"
         "}  // namespace qorn\n";
  return out.str();
}

TEST(ProgramIconPictures, AreTheDrawingRasterisedAtEachSize) {
  const std::map<int, IconPixels> pictures = RasteriseProgramIconDrawing();
  ASSERT_EQ(pictures.size(), std::size(kProgramIconSizes)) << "the drawing does not rasterise";
  if (const char* path = std::getenv("QORN_WRITE_PROGRAM_ICON_PIXELS")) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << ProgramIconPixelsSource(pictures);
    file.close();
    ASSERT_TRUE(file.good()) << "cannot write " << path;
    GTEST_SKIP() << "wrote " << path;
  }
  EXPECT_EQ(kProgramIconPixelsCount, pictures.size()) << kRemakeProgramIconPixels;
  for (const auto& [size, pixels] : pictures) {
    SCOPED_TRACE(testing::Message() << size << " pixels");
    const ProgramIconPixels* stored = StoredProgramIconPixels(size);
    ASSERT_NE(stored, nullptr) << kRemakeProgramIconPixels;
    EXPECT_TRUE(SameIconPixels(pixels, *stored)) << kRemakeProgramIconPixels;
  }
}

TEST(ProgramIconPictures, TheBundleShowsTheStoredPixelsUnchanged) {
  const wxIconBundle icons = ProgramIcons();
  ASSERT_EQ(static_cast<std::size_t>(icons.GetIconCount()), std::size(kProgramIconSizes));
  for (int size : kProgramIconSizes) {
    SCOPED_TRACE(testing::Message() << size << " pixels");
    const wxIcon icon = icons.GetIcon(wxSize(size, size), wxIconBundle::FALLBACK_NONE);
    ASSERT_TRUE(icon.IsOk());
    wxBitmap bitmap;
    bitmap.CopyFromIcon(icon);
    const ProgramIconPixels* stored = StoredProgramIconPixels(size);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(SameIconPixels(IconImagePixels(bitmap.ConvertToImage()), *stored));
  }
}

TEST(ProgramIconPictures, ASizeWithoutItsPictureIsLeftOut) {
  const std::vector<ProgramIconPixels> all(kProgramIconPixels,
                                           kProgramIconPixels + kProgramIconPixelsCount);
  std::vector<ProgramIconPixels> without24;
  for (const ProgramIconPixels& picture : all)
    if (picture.size != 24) without24.push_back(picture);
  std::vector<ProgramIconPixels> short32 = all;
  for (ProgramIconPixels& picture : short32)
    if (picture.size == 32) picture.bytes -= 4;
  struct Case {
    const char* name;
    std::vector<ProgramIconPixels> pictures;
    std::vector<int> sizes;
  };
  const std::vector<Case> cases = {
      {"every picture", all, {16, 24, 32, 48, 64}},
      {"no 24 pixels picture", without24, {16, 32, 48, 64}},
      {"32 pixels picture a pixel short", short32, {16, 24, 48, 64}},
      {"no picture", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const wxIconBundle icons = ProgramIconsFrom(c.pictures.data(), c.pictures.size());
    std::vector<int> sizes;
    for (size_t i = 0; i < icons.GetIconCount(); ++i) {
      const wxIcon icon = icons.GetIconByIndex(i);
      EXPECT_EQ(icon.GetWidth(), icon.GetHeight());
      sizes.push_back(icon.GetWidth());
    }
    EXPECT_EQ(sizes, c.sizes);
  }
}

}  // namespace
}  // namespace qorn
