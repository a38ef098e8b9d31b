// The recent files' menu texts.
#include "shell/recent_files.h"

#include <gtest/gtest.h>

namespace qorn {
namespace {

TEST(RecentFiles, PathsAreShortenedForTheMenu) {
  struct Case {
    const char* path;
    // Length aimed at, inclusive: the relative path cut to exactly 26 passes. It yields when the
    // first folder, the dots and the file name alone are longer.
    size_t max;
    const char* shown;
  };
  // With 30, keeping "regionale" gives 28 characters, while "2026" too would make 33; with 20 only
  // the file name still fits, at 18.
  const Case cases[] = {
      {"/home/a/gara.man", 30, "/home/a/gara.man"},
      {"/home/organizzatore/tornei/2026/regionale/gara.man", 30, "/home/.../regionale/gara.man"},
      {"/home/organizzatore/tornei/2026/regionale/gara.man", 20, "/home/.../gara.man"},
      // A long name (a merged file's) is shown with its folder like every other entry.
      {"/home/organizzatore/un_nome_molto_lungo_davvero.man", 20,
       "/home/.../un_nome_molto_lungo_davvero.man"},
      {"/tmp/Torneo di Natale-merged.man", 30, "/tmp/Torneo di Natale-merged.man"},
      {"/tmp/tornei/Torneo di Natale 2026-merged.man", 30,
       "/tmp/.../Torneo di Natale 2026-merged.man"},
      {"tornei/2026/regionale/finale/gara.man", 26, "tornei/.../finale/gara.man"},
      {"un_nome_molto_lungo_davvero_senza_cartelle.man", 10,
       "un_nome_molto_lungo_davvero_senza_cartelle.man"},
  };
  for (const Case& c : cases) EXPECT_EQ(AbbreviatePath(c.path, c.max), c.shown) << c.path;
}

TEST(RecentFiles, ListKeepsTheNewestFirstWithoutRepeats) {
  CRecentFiles recent(3);
  // Adding /a.man again moves it ahead of /b.man, so the fourth distinct path pushes /b.man out of
  // the three places.
  for (const char* p : {"/a.man", "/b.man", "/a.man", "/c.man", "/d.man"}) recent.Add(p);
  EXPECT_EQ(recent.Paths(), (std::vector<std::string>{"/d.man", "/c.man", "/a.man"}));
  recent.Add("");
  EXPECT_EQ(recent.Count(), 3);
  // Positions count from 0: /c.man goes and two paths remain, so position 2 is then refused.
  EXPECT_TRUE(recent.Remove(1));
  EXPECT_FALSE(recent.Remove(2));
  EXPECT_EQ(recent.Get(1), "/a.man");
  EXPECT_EQ(recent.Get(5), "");
  recent.Add("/R&D/x.man");
  // A single & marks the menu's shortcut key, here the digit, so one inside a path is doubled to
  // show literally.
  EXPECT_EQ(recent.MenuText(0), "&1 /R&&D/x.man");
  EXPECT_EQ(recent.MenuText(2), "&3 /a.man");
  EXPECT_EQ(recent.MenuText(3), "");
}

}  // namespace
}  // namespace qorn
