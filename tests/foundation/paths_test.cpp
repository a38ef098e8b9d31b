/*
 * Checks the path functions of COSDep, which work on the text of a path and accept both kinds of
 * slash. Tables give the exact results for joining, splitting and changing an extension, with
 * forward slashes in the output even for backslash input. A last test feeds random paths to the
 * splitting and replacing functions and checks rules that tie their results together, since no
 * exact answers are at hand there.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "foundation/os_dep.h"

namespace qorn {
namespace {

// Slashes on both sides of the seam shrink to one. An empty or null folder adds no separator and
// leaves a leading slash of the name alone, so "/abs/x" stays absolute, while a folder of just "/"
// keeps its slash.
TEST(Paths, JoinPath) {
  const struct {
    const char* folder;
    const char* name;
    const char* joined;
  } cases[] = {
      {"/home/u/.local/share/NORBA/QORN", "data\\ldatabase.tdb",
       "/home/u/.local/share/NORBA/QORN/data/ldatabase.tdb"},
      {"/srv/qorn/", "\\updates\\updates.cfg",
       "/srv/qorn/updates/updates.cfg"},  // exactly one separator
      {"/srv/qorn//", "//x.log", "/srv/qorn/x.log"},
      {"rel\\", "/x", "rel/x"},
      {"", "updates\\updates.cfg", "updates/updates.cfg"},
      {"", "/abs/x", "/abs/x"},
      {nullptr, "x", "x"},
      {"/", "x", "/x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(COSDep::JoinPath(c.folder, c.name), c.joined)
        << (c.folder ? c.folder : "null") << " + " << c.name;
  }
  EXPECT_EQ(COSDep::JoinPath3("/srv/qorn", "updates\\", "\\qorn.b01"),
            "/srv/qorn/updates/qorn.b01");
  EXPECT_EQ(COSDep::JoinPath3("", "", "name"), "name");
}

// The part numbers are 0 drive, 1 folder with drive and final slash, 2 file name, 3 extension with
// its dot, 4 name without extension and 5 path without extension. The extension starts at the last
// dot, so "doc.tar.gz" splits into "doc.tar" and ".gz".
TEST(Paths, GetPathPart) {
  const struct {
    const char* path;
    const char* parts[6];
  } cases[] = {
      {"C:\\a\\b\\gara.man", {"C:", "C:/a/b/", "gara.man", ".man", "gara", "C:/a/b/gara"}},
      {"c:/x.txt", {"c:", "c:/", "x.txt", ".txt", "x", "c:/x"}},
      {"gara.man", {"", "", "gara.man", ".man", "gara", "gara"}},
      {"/home/u/doc.tar.gz", {"", "/home/u/", "doc.tar.gz", ".gz", "doc.tar", "/home/u/doc.tar"}},
      {"/home/u/noext", {"", "/home/u/", "noext", "", "noext", "/home/u/noext"}},
      {"dati\\gara.man", {"", "dati/", "gara.man", ".man", "gara", "dati/gara"}},
      {"/gara.man", {"", "/", "gara.man", ".man", "gara", "/gara"}},
      {"dir/", {"", "dir/", "", "", "", "dir/"}},
      {"1:x", {"", "", "1:x", "", "1:x", "1:x"}},  // only a letter makes a drive
      {"", {"", "", "", "", "", ""}},
  };
  for (const auto& c : cases) {
    for (int part = 0; part < 6; ++part) {
      // The old content shows that the output is replaced even when the part is empty.
      std::string out = "junk";
      EXPECT_EQ(COSDep::GetPathPart(c.path, &out, part), 1);
      EXPECT_EQ(out, c.parts[part]) << c.path << " part " << part;
    }
    // Part numbers just outside 0 to 5 give the path back as it came, backslashes included.
    std::string whole;
    COSDep::GetPathPart(c.path, &whole, 6);
    EXPECT_EQ(whole, c.path);
    COSDep::GetPathPart(c.path, &whole, -1);
    EXPECT_EQ(whole, c.path);
  }
  EXPECT_EQ(COSDep::GetPathPart("x", nullptr, 2), 0);
}

// The alternative is used only when the path already has the wanted extension. If it is missing,
// empty or the same extension in another case, ".2" is appended, so the result differs from the
// input: "gara.bak" becomes "gara.bak.2". With no extension asked for, the result is empty.
TEST(Paths, ReplaceExtension) {
  const struct {
    const char* path;
    const char* extension;
    const char* alternative;
    const char* result;
  } cases[] = {
      {"/d/gara.man", ".bak", nullptr, "/d/gara.bak"},
      {"/d/gara.bak", ".bak", nullptr, "/d/gara.bak.2"},
      {"/d/gara.bak", ".bak", ".b01", "/d/gara.b01"},
      {"/d/gara.bak", "bak", "b01", "/d/gara.b01"},  // a "." is added to both
      {"/d/gara.BAK", ".bak", nullptr,
       "/d/gara.bak.2"},                                 // the case of the extension does not count
      {"/d/gara.bak", ".bak", ".BAK", "/d/gara.bak.2"},  // an alternative equal to the extension
      {"/d/gara.bak", ".bak", "", "/d/gara.bak.2"},
      {"/d/gara", ".bak", nullptr, "/d/gara.bak"},
      {"/Dati/Gara.MAN", "bak", nullptr, "/Dati/Gara.bak"},  // the path keeps its case
      {"C:\\dati\\gara.man", ".bak", nullptr, "C:/dati/gara.bak"},
      {"updates\\qorn-updater", ".b01", nullptr, "updates/qorn-updater.b01"},
      {"/d/gara.man", "", nullptr, ""},
      {"/d/gara.man", nullptr, nullptr, ""},
      {nullptr, ".bak", nullptr, ".bak"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(COSDep::ReplaceExtension(c.path, c.extension, c.alternative), c.result)
        << (c.path ? c.path : "null") << " " << (c.extension ? c.extension : "null");
  }
}

TEST(Paths, RandomPathsSplitCleanly) {
  static const char kAlphabet[] = "ab.\\/:C .x";
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> length(0, 20);
  std::uniform_int_distribution<int> pick(0, 99);
  // The bounds are inclusive and sizeof counts the closing NUL, so the last index is 11 - 2 = 9
  // for the ten characters.
  std::uniform_int_distribution<int> alpha(0, sizeof kAlphabet - 2);
  std::uniform_int_distribution<int> byte(1, 255);  // the C-string functions stop at a NUL
  for (int i = 0; i < 20000; ++i) {
    std::string path;
    for (int n = length(rng); n > 0; --n)
      path += pick(rng) < 85 ? kAlphabet[alpha(rng)] : static_cast<char>(byte(rng));
    std::string parts[6];
    for (int part = 0; part < 6; ++part)
      ASSERT_EQ(COSDep::GetPathPart(path, &parts[part], part), 1);
    // Name and extension must join back into the file name with nothing lost or doubled, wherever
    // the dots fall.
    ASSERT_EQ(parts[2], parts[4] + parts[3]) << path;
    // The extension is the first 0 to 4 characters of the path itself, so it can hold slashes,
    // colons or dots. A path of 7 characters gives 2 of them and, being odd, the alternative
    // "b01".
    std::string extension = path.substr(0, path.size() % 5);
    std::string replaced = COSDep::ReplaceExtension(path.c_str(), extension.c_str(),
                                                    path.size() % 2 ? "b01" : nullptr);
    if (extension.empty()) {
      ASSERT_EQ(replaced, "");
    } else {
      // Whichever ending is chosen, the extension, the alternative or the added ".2", the path
      // without its extension must stay in front unchanged.
      ASSERT_EQ(replaced.compare(0, parts[5].size(), parts[5]), 0) << path;
    }
  }
}

}  // namespace
}  // namespace qorn
