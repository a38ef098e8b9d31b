#include "platform/profile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/system_error_text.h"
#include "platform_test_util.h"
#include "support/not_a_file.h"
#include "support/scripted_prompter.h"

namespace qorn {
namespace {

using test::ModeOf;
using test::ReadFile;
using test::WriteFile;

TEST(IniFile, ParsesLenientlyAndWritesBack) {
  IniFile ini;
  ini.Parse(
      "\xEF\xBB\xBF"
      "top=1\r\n"
      "; a comment\r\n"
      "[Settings]\r\n"
      "  AutoNS = 1  \r\n"
      "garbage line without equals\n"
      "[broken header\n"
      "=no key\n"
      "ScoreWarn=2000\n"
      "autons=9\n"  // repeated key: the first counts
      "[Tip]\n"
      "FilePos=12\n"
      "[settings]\n"  // repeated section joins the first
      "Extra=a=b\n");
  EXPECT_EQ(ini.Get("", "top"), "1");
  EXPECT_EQ(ini.Get("SETTINGS", "autons"), "1");
  EXPECT_EQ(ini.Get("Settings", "ScoreWarn"), "2000");
  EXPECT_EQ(ini.Get("Settings", "Extra"), "a=b");
  EXPECT_EQ(ini.Get("tip", "FILEPOS"), "12");
  EXPECT_EQ(ini.Get("Settings", "garbage line without equals"), std::nullopt);
  EXPECT_EQ(ini.Get("Missing", "x"), std::nullopt);
  EXPECT_TRUE(ini.HasSection("tIP"));
  EXPECT_EQ(ini.Serialize(),
            "top=1\n; a comment\n\n[Settings]\nAutoNS=1\nScoreWarn=2000\nExtra=a=b\n\n"
            "[Tip]\nFilePos=12\n");

  // Names that could not be read back are refused.
  for (const char* bad : {"", " lead", "trail ", "a=b", "[x", ";x", "#x", "tab\there"})
    EXPECT_FALSE(ini.Set("Settings", bad, "v")) << bad;
  EXPECT_FALSE(ini.Set("Se]ttings", "k", "v"));
  EXPECT_FALSE(ini.Set("", "k", "v"));
  EXPECT_TRUE(ini.Set("settings", "AUTONS", "0"));
  EXPECT_EQ(ini.Get("Settings", "AutoNS"), "0");
  EXPECT_NE(ini.Serialize().find("AutoNS=0\n"), std::string::npos);  // the stored spelling
}

TEST(IniFile, EveryByteStringReadsBackUnchanged) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const std::string values[] = {
      "",  " lead and trail ", "\\", "C:\\temp\\new", "\\x41", "line1\r\nline2", "=;#[]",
      all, "Proprietà",        "\t"};
  IniFile ini;
  for (size_t i = 0; i < std::size(values); ++i)
    ASSERT_TRUE(ini.Set("S", "k" + std::to_string(i), values[i]));
  IniFile back;
  back.Parse(ini.Serialize());
  for (size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(back.Get("S", "k" + std::to_string(i)), values[i]) << i;
  // Hand-written backslashes that are not escapes read as they stand.
  back.Parse("[S]\na=C:\\dati\\xyz\\\nb=\\x4\n");
  EXPECT_EQ(back.Get("S", "a"), "C:\\dati\\xyz\\");
  EXPECT_EQ(back.Get("S", "b"), "\\x4");
}

TEST(IniFile, RandomBytesNeverBreakIt) {
  std::mt19937 rng(20240611);
  const char alphabet[] = "[]=;#\\x \t\r\n\0abAB12";
  for (int round = 0; round < 300; ++round) {
    std::string text;
    size_t length = rng() % 400;
    for (size_t i = 0; i < length; ++i)
      text += (rng() % 3 == 0) ? static_cast<char>(rng() % 256)
                               : alphabet[rng() % (sizeof alphabet - 1)];
    IniFile first;
    first.Parse(text);
    std::string once = first.Serialize();
    IniFile second;
    second.Parse(once);
    ASSERT_EQ(second.Serialize(), once) << "round " << round;
  }
}

TEST(IniFile, AKeyBeginningWithAByteOrderMarkKeepsIt) {
  const std::string mark = "\xEF\xBB\xBF";
  IniFile ini;
  ini.Parse(mark + mark + "top=1\n[S]\n" + mark + "k=2\n");  // the first mark is the file's
  ASSERT_EQ(ini.Get("", mark + "top"), "1");
  for (int round = 0; round < 2; ++round) {
    IniFile back;
    back.Parse(ini.Serialize());
    EXPECT_EQ(back.Get("", mark + "top"), "1");
    EXPECT_EQ(back.Get("", "top"), std::nullopt);
    EXPECT_EQ(back.Get("S", mark + "k"), "2");
    EXPECT_EQ(back.Serialize(), ini.Serialize());  // stable
    ini = back;
  }
}

// Odd files read and written back exactly as the program has always written them: a repeated
// section joins the first, of repeated keys the first counts, comments keep their places, CR LF
// and LF both read, a last line without its line end, empty values, headers that cannot be
// written back join the nameless section in front.
TEST(IniFile, OddFilesAreWrittenBackAsEver) {
  struct Case {
    const char* text;
    const char* written;
  };
  const Case cases[] = {
      {"[A]\nx=1\n[B]\ny=2\n[a]\nz=3\nx=4\n", "[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
      {"[A]\nk=1\nK=2\nk = 3\nj=5\n", "[A]\nk=1\nj=5\n"},
      {"; top\n# hash\n[A]\n;in A\nk=1\n  ; indented\n[B]\n#last\n",
       "; top\n# hash\n\n[A]\n;in A\nk=1\n; indented\n\n[B]\n#last\n"},
      {"[A]\r\nk=1\r\n\r\n[B]\r\nj=2\r\nl=3\n", "[A]\nk=1\n\n[B]\nj=2\nl=3\n"},
      {"[A]\nk=1", "[A]\nk=1\n"},
      {"[A]\nk=\nj =  \n[B]\n", "[A]\nk=\nj=\n\n[B]\n"},
      {"[A]\nk=1\n[bad\x01name]\nn=2\n[]\nm=3\n", "n=2\nm=3\n\n[A]\nk=1\n"},
      {"[A]\n[B]\n[C]\nk=1\n[ b ]\nz=9\n", "[A]\n\n[B]\nz=9\n\n[C]\nk=1\n"},
      {"\xEF\xBB\xBFtop=1\r\n[S]\r\nv=a\\x20\r\n", "top=1\n\n[S]\nv=a\\x20\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    IniFile ini;
    ini.Parse(c.text);
    EXPECT_EQ(ini.Serialize(), c.written);
  }
  IniFile ini;
  ini.Parse(cases[0].text);
  EXPECT_EQ(ini.Get("a", "X"), "1");
  EXPECT_EQ(ini.Get("A", "z"), "3");
  ini.Parse(cases[5].text);
  EXPECT_EQ(ini.Get("A", "j"), "");
  EXPECT_TRUE(ini.HasSection("b"));
  ini.Parse(cases[6].text);
  EXPECT_EQ(ini.Get("", "m"), "3");
  EXPECT_EQ(ini.Get("A", "k"), "1");
}

// The same random texts as RandomBytesNeverBreakIt and more, written back byte for byte as the
// program wrote them before sections and keys were indexed: the digest (FNV-1a, each text
// followed by a byte 0xFF) of all that was written then.
TEST(IniFile, RandomTextsAreWrittenBackAsEver) {
  std::mt19937 rng(20240611);
  const char alphabet[] = "[]=;#\\x \t\r\n\0abAB12";
  uint64_t digest = 1469598103934665603ull;
  auto add = [&digest](unsigned char c) { digest = (digest ^ c) * 1099511628211ull; };
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    size_t length = rng() % 400;
    for (size_t i = 0; i < length; ++i)
      text += (rng() % 3 == 0) ? static_cast<char>(rng() % 256)
                               : alphabet[rng() % (sizeof alphabet - 1)];
    IniFile ini;
    ini.Parse(text);
    for (char c : ini.Serialize()) add(static_cast<unsigned char>(c));
    add(0xFF);
  }
  EXPECT_EQ(digest, 16100073634567063843ull);
}

// Sections short and long (a long one is looked up through an index of its keys), with comments
// and repeated keys on either side of the length where the index begins.
// A name is found however its ASCII letters are written, at every place of a name of any length
// (the index's hash takes names eight bytes at a time); a byte above 0x7F is no letter.
TEST(IniFile, NamesCompareWithoutRegardToAsciiCaseAtEveryLength) {
  IniFile ini;
  std::vector<std::string> names;
  for (size_t length = 1; length <= 20; ++length) {
    std::string name;
    for (size_t i = 0; i < length; ++i) name += static_cast<char>('a' + (i * 7 + length) % 26);
    names.push_back(name);
    names.push_back(name + "\xC1\xDA");
  }
  for (size_t i = 0; i < names.size(); ++i) {
    ASSERT_TRUE(ini.Set(names[i], names[i], std::to_string(i)));
    // Enough keys that the section's keys are indexed too.
    for (int k = 0; k < 20; ++k) ini.Set(names[i], "k" + std::to_string(k), "v");
  }
  for (size_t i = 0; i < names.size(); ++i) {
    for (size_t at = 0; at < names[i].size(); ++at) {
      std::string upper = names[i];
      if (upper[at] >= 'a' && upper[at] <= 'z') upper[at] = static_cast<char>(upper[at] - 32);
      EXPECT_EQ(ini.Get(upper, upper), std::to_string(i)) << upper;
    }
    std::string high = names[i];
    high.back() = '\xFA';  // differs only above ASCII: another name
    EXPECT_FALSE(ini.HasSection(high)) << high;
  }
  EXPECT_FALSE(ini.HasSection("A\xE1"));  // "a" followed by 0x80 + 'a'
}

TEST(IniFile, LongAndShortSectionsFindTheFirstOfEachKey) {
  for (int lines : {3, 15, 16, 17, 40}) {
    SCOPED_TRACE(lines);
    std::string text = "[S]\n";
    std::string written = "[S]\n";
    for (int i = 0; i < lines; ++i) {
      const std::string line = i % 5 == 0 ? ";c" + std::to_string(i)
                                          : "K" + std::to_string(i) + "=v" + std::to_string(i);
      text += line + "\n";
      written += line + "\n";
    }
    text += "k1=again\n[T]\nt=1\n[s]\nK2=again\nnew=1\n";
    written += "new=1\n\n[T]\nt=1\n";
    IniFile ini;
    ini.Parse(text);
    EXPECT_EQ(ini.Serialize(), written);
    EXPECT_EQ(ini.Get("s", "k1"), "v1");
    EXPECT_EQ(ini.Get("S", "K2"), "v2");
    EXPECT_EQ(ini.Get("S", "k" + std::to_string(lines - 1)),
              (lines - 1) % 5 == 0 ? std::nullopt
                                   : std::optional<std::string>("v" + std::to_string(lines - 1)));
    EXPECT_EQ(ini.Get("S", "NEW"), "1");
    EXPECT_EQ(ini.Get("S", "c0"), std::nullopt);
    EXPECT_TRUE(ini.Set("s", "k2", "changed"));
    EXPECT_TRUE(ini.Set("S", "Added", "a"));
    EXPECT_TRUE(ini.Set("Other", "o", "b"));
    EXPECT_EQ(ini.Get("S", "K2"), "changed");
    EXPECT_EQ(ini.Get("s", "added"), "a");
    EXPECT_EQ(ini.Get("other", "O"), "b");
    IniFile back;
    back.Parse(ini.Serialize());
    EXPECT_EQ(back.Serialize(), ini.Serialize());
    EXPECT_EQ(back.Get("s", "ADDED"), "a");
  }
  // Many sections, one of many keys: each found.
  std::string text;
  for (int i = 0; i < 3000; ++i)
    text += "[Sezione" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
  text += "[Settings]\n";
  for (int i = 0; i < 3000; ++i)
    text += "Chiave" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  IniFile ini;
  ini.Parse(text);
  for (int i : {0, 1, 1499, 2999}) {
    EXPECT_EQ(ini.Get("SEZIONE" + std::to_string(i), "K"), std::to_string(i));
    EXPECT_EQ(ini.Get("settings", "chiave" + std::to_string(i)), std::to_string(i));
  }
  EXPECT_EQ(ini.Get("Sezione3000", "k"), std::nullopt);
  EXPECT_EQ(ini.Serialize().size(), text.size() + 3000);  // a blank line before each header
}

TEST(ProfileText, IntsAndHex) {
  struct Case {
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"12", 12},
      {" -5 ", -5},
      {"+7", 7},
      {"0x1F", 31},
      {"0XfF", 255},
      {"4294967295", -1},
      {"2147483648", INT_MIN},
      {"-2147483648", INT_MIN},
      {"0", 0},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"0x", std::nullopt},
      {"-", std::nullopt},
      {"4294967296", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"1 2", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseProfileInt(c.text), c.value) << c.text;

  EXPECT_EQ(BytesToHex("\x00\x7f\xff", 3), "007FFF");
  EXPECT_EQ(HexToBytes("007fFF"), std::string("\x00\x7f\xff", 3));
  EXPECT_EQ(HexToBytes(""), "");
  EXPECT_EQ(HexToBytes("0"), std::nullopt);
  EXPECT_EQ(HexToBytes("0g"), std::nullopt);
  EXPECT_EQ(HexToBytes("00 11"), std::nullopt);
}

// The user's settings file, as the user profile names it (the test's configuration folder).
std::string UserSettingsPath() { return ConfigFolderPath() + "/QORN.ini"; }

class ProfileTest : public test::PlatformTest {
 protected:
  std::string UserFile() { return tmp_.path() + "/config/QORN.ini"; }
  std::string MachineFile() { return tmp_.path() + "/config/QORN-machine.ini"; }
  std::string SystemFile() { return tmp_.path() + "/etc/QORN.ini"; }
};

TEST_F(ProfileTest, MissingValuesGiveDefaultsAndWritesReadBack) {
  Profile& p = UserProfile();
  EXPECT_EQ(p.GetInt("Settings", "AutoNS", 1), 1);
  EXPECT_EQ(p.GetString("Extra_Settings", "EloKf", "@!#?@!"), "@!#?@!");
  EXPECT_EQ(p.GetBinary("Settings", "Stir"), std::nullopt);
  EXPECT_FALSE(p.HasSection("Settings"));
  EXPECT_FALSE(IsFolder(tmp_.path() + "/config"));  // reading creates nothing

  std::string stir;
  for (int i = 0; i < 20; ++i) stir += static_cast<char>(i * 13);
  std::string error;
  ASSERT_TRUE(p.WriteInt("Settings", "ScoreWarn", -2000, &error)) << error;
  ASSERT_TRUE(p.WriteInt("Extra_Settings", "EloStatisticsEnabled", INT_MIN, &error)) << error;
  ASSERT_TRUE(p.WriteString("Extra_Settings", "EloKf", " 160, 200\\240 \r\n", &error)) << error;
  ASSERT_TRUE(p.WriteBinary("Settings", "Stir", stir.data(), stir.size(), &error)) << error;
  ASSERT_TRUE(p.WriteBinary("Settings", "Empty", "", 0, &error)) << error;
  ASSERT_TRUE(p.WriteString("Tip", "TipsFile", "Proprietà", &error)) << error;

  EXPECT_EQ(ModeOf(UserFile()), 0600);
  EXPECT_EQ(ModeOf(tmp_.path() + "/config"), 0700);
  EXPECT_EQ(p.GetInt("settings", "scorewarn", 0), -2000);
  EXPECT_EQ(p.GetInt("Extra_Settings", "EloStatisticsEnabled", 0), INT_MIN);
  EXPECT_EQ(p.GetString("Extra_Settings", "EloKf", ""), " 160, 200\\240 \r\n");
  EXPECT_EQ(p.GetBinary("Settings", "Stir"), stir);
  EXPECT_EQ(p.GetBinary("Settings", "Empty"), "");
  EXPECT_EQ(p.GetString("TIP", "tipsfile", ""), "Proprietà");
  EXPECT_TRUE(p.HasSection("settings"));
  EXPECT_TRUE(p.HasValue("Settings", "STIR"));

  // Another kind than stored: a text that is not an int gives the default; not hex, nothing.
  EXPECT_EQ(p.GetInt("Extra_Settings", "EloKf", 42), 42);
  EXPECT_EQ(p.GetBinary("Extra_Settings", "EloKf"), std::nullopt);
  EXPECT_EQ(p.GetString("Settings", "ScoreWarn", ""), "-2000");

  // The program's shorthands use the same file; rewriting a key in another case keeps one entry.
  EXPECT_TRUE(WriteProfileInt("SETTINGS", "scorewarn", 5));
  EXPECT_EQ(GetProfileInt("Settings", "ScoreWarn", 0), 5);
  EXPECT_EQ(ReadFile(UserFile()).find("scorewarn"), std::string::npos);
  EXPECT_TRUE(WriteProfileString("Settings", "Name", "x"));
  EXPECT_EQ(GetProfileString("Settings", "Name"), "x");
  EXPECT_TRUE(WriteProfileBinary("Settings", "Rect", "\x01\x02", 2));
  EXPECT_EQ(GetProfileBinary("Settings", "Rect"), "\x01\x02");

  EXPECT_FALSE(p.WriteInt("Settings", "bad=name", 1, &error));
  EXPECT_FALSE(p.WriteInt("Bad]", "x", 1, &error));
}

TEST_F(ProfileTest, FollowsTheConfigFolderAtEveryCall) {
  ASSERT_TRUE(WriteProfileInt("Settings", "AutoNS", 0));
  env_.Set("QORN_CONFIG_HOME", tmp_.path() + "/other");
  EXPECT_EQ(GetProfileInt("Settings", "AutoNS", 1), 1);
  ASSERT_TRUE(WriteProfileInt("Settings", "AutoNS", 3));
  EXPECT_EQ(UserProfile().Path(), tmp_.path() + "/other/QORN.ini");
  env_.Set("QORN_CONFIG_HOME", tmp_.path() + "/config");
  EXPECT_EQ(GetProfileInt("Settings", "AutoNS", 1), 0);
}

TEST_F(ProfileTest, MalformedFileKeepsItsValuesOnTheNextWrite) {
  ASSERT_TRUE(CreateFolders(tmp_.path() + "/config"));
  std::string garbage("\x01\x02\xff\x00garbage\x00\n", 13);
  WriteFile(UserFile(), "; kept comment\n[Settings]\n" + garbage + "AutoNS=0\n[Tip\n" + garbage +
                            "ExtendedView=1\n[PDF_Settings]\nTableHoursRunAcrobat=0\n" +
                            std::string(5000, '\xfe') + "\n");
  EXPECT_EQ(GetProfileInt("Settings", "AutoNS", 1), 0);
  EXPECT_EQ(GetProfileInt("Settings", "ExtendedView", 0), 1);
  ASSERT_TRUE(WriteProfileInt("Tip", "FilePos", 7));
  EXPECT_EQ(GetProfileInt("Settings", "AutoNS", 1), 0);
  EXPECT_EQ(GetProfileInt("Settings", "ExtendedView", 0), 1);
  EXPECT_EQ(GetProfileInt("PDF_Settings", "TableHoursRunAcrobat", 1), 0);
  EXPECT_EQ(GetProfileInt("Tip", "FilePos", 0), 7);
  EXPECT_EQ(ReadFile(UserFile()).rfind("; kept comment\n", 0), 0u);
  // No temporary is left; the lock that the programs writing the file share stays.
  EXPECT_EQ(test::ListFolder(tmp_.path() + "/config"),
            (std::vector<std::string>{"QORN.ini", "QORN.ini.lock"}));
}

TEST_F(ProfileTest, AFileThatCannotBeReadIsNeverReplaced) {
  ASSERT_TRUE(CreateFolders(tmp_.path() + "/config"));
  // Too big to be a profile.
  std::string big = "[Settings]\nAutoNS=0\n" + std::string(kMaxProfileFileSize, ';');
  WriteFile(UserFile(), big);
  EXPECT_EQ(GetProfileInt("Settings", "AutoNS", 1), 1);
  std::string error;
  EXPECT_FALSE(UserProfile().WriteInt("Settings", "AutoNS", 2, &error));
  EXPECT_NE(error.find("il file e' troppo grande"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(UserFile()).size(), big.size());
  // A folder in its place.
  ASSERT_EQ(remove(UserFile().c_str()), 0);
  ASSERT_TRUE(CreateFolders(UserFile()));
  EXPECT_EQ(GetProfileInt("Settings", "AutoNS", 1), 1);
  EXPECT_FALSE(UserProfile().WriteInt("Settings", "AutoNS", 2, &error));
  EXPECT_TRUE(IsFolder(UserFile()));
}

TEST_F(ProfileTest, AKeyBeginningWithAByteOrderMarkSurvivesWrites) {
  ASSERT_TRUE(CreateFolders(tmp_.path() + "/config"));
  const std::string mark = "\xEF\xBB\xBF";
  WriteFile(UserFile(), mark + mark + "Chiave=1\n[Settings]\nAutoNS=0\n");
  EXPECT_EQ(GetProfileString("", mark + "Chiave"), "1");
  ASSERT_TRUE(WriteProfileInt("Settings", "AutoNS", 1));
  ASSERT_TRUE(WriteProfileInt("Settings", "AutoNS", 2));
  EXPECT_EQ(GetProfileString("", mark + "Chiave"), "1");
  EXPECT_EQ(GetProfileString("", "Chiave", "manca"), "manca");
}

// The save's fsync fails, as on a full disk.
int FailTheSync(AtomicSaveStep step) { return step == AtomicSaveStep::kSyncFile ? ENOSPC : 0; }

TEST_F(ProfileTest, AFailedWriteIsReportedOnce) {
  ASSERT_TRUE(WriteProfileInt("Settings", "AutoNS", 0));
  const std::string reason = UserFile() + ": " + SystemErrorText(ENOSPC);
  {
    ScriptedPrompter prompter;
    SetAtomicSaveFaultForTesting(&FailTheSync);
    prompter.ExpectMessage("Impossibile salvare le impostazioni del programma nel file \"" +
                               UserFile() + "\":\n" + reason +
                               "\n\nFinché il problema resta, le impostazioni cambiate non "
                               "vengono conservate.",
                           MessageKind::Warning, MessageButtons::Ok, Answer::Ok);
    EXPECT_FALSE(WriteProfileInt("Settings", "AutoNS", 1));
    EXPECT_FALSE(WriteProfileString("Settings", "Name", "x"));  // not again
    EXPECT_FALSE(MachineProfile().WriteInt("Settings", "DebugLevel", 3));
    prompter.Verify();
    // A caller that takes the reason reports it itself.
    std::string error;
    EXPECT_FALSE(UserProfile().WriteInt("Settings", "AutoNS", 4, &error));
    EXPECT_EQ(error, reason);
    EXPECT_EQ(GetProfileInt("Settings", "AutoNS", 9), 0);

    // Once writes work again, the next failure is news.
    SetAtomicSaveFaultForTesting(nullptr);
    EXPECT_TRUE(WriteProfileInt("Settings", "AutoNS", 2));
    SetAtomicSaveFaultForTesting(&FailTheSync);
    prompter.ExpectMessage(ProfileWriteFailedText(UserFile(), reason), MessageKind::Warning,
                           MessageButtons::Ok, Answer::Ok);
    EXPECT_FALSE(WriteProfileInt("Settings", "AutoNS", 3));
    SetAtomicSaveFaultForTesting(nullptr);
  }
  EXPECT_EQ(GetProfileInt("Settings", "AutoNS", 9), 2);
}

TEST_F(ProfileTest, AWriteThatChangesNothingLeavesTheFileAlone) {
  ASSERT_TRUE(WriteProfileInt("Settings", "AutoNS", 1));
  chmod(UserFile().c_str(), 0640);  // a changed file would be saved 0600
  struct stat before;
  ASSERT_EQ(stat(UserFile().c_str(), &before), 0);
  ASSERT_TRUE(WriteProfileInt("Settings", "AutoNS", 1));
  struct stat after;
  ASSERT_EQ(stat(UserFile().c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  ASSERT_TRUE(WriteProfileInt("Settings", "AutoNS", 2));
  ASSERT_EQ(stat(UserFile().c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);
  EXPECT_EQ(ModeOf(UserFile()), 0600);
}

// Another program changes the file: in place with the same size and modification time (as a copy
// that keeps the times), by a rename, or removes it. The next read sees it, whether the file was
// just written or settled long ago.
TEST_F(ProfileTest, AChangeByAnotherProgramIsSeenAtTheNextRead) {
  for (bool settled : {false, true}) {
    SCOPED_TRACE(settled ? "settled" : "just written");
    // Settled: the store trusts a file by its state at once, as it does a file written long ago.
    Profile profile(&UserSettingsPath, nullptr,
                    settled ? std::chrono::nanoseconds(0) : kProfileSettleTime);
    ASSERT_TRUE(profile.WriteInt("Settings", "AutoNS", 1));
    ASSERT_TRUE(profile.WriteString("Settings", "Name", "uno"));
    EXPECT_EQ(profile.GetInt("Settings", "AutoNS", 9), 1);

    struct stat before {};
    ASSERT_EQ(stat(UserFile().c_str(), &before), 0);
    const std::string text = ReadFile(UserFile());
    std::string changed = text;
    changed.replace(changed.find("AutoNS=1"), 8, "AutoNS=2");
    {
      std::FILE* f = std::fopen(UserFile().c_str(), "r+b");
      ASSERT_NE(f, nullptr);
      ASSERT_EQ(std::fwrite(changed.data(), 1, changed.size(), f), changed.size());
      std::fclose(f);
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, UserFile().c_str(), times, 0), 0);
    EXPECT_EQ(profile.GetInt("Settings", "AutoNS", 9), 2);
    EXPECT_EQ(profile.GetString("Settings", "Name", ""), "uno");

    WriteFile(UserFile() + ".new", "[Settings]\nAutoNS=3\n");
    ASSERT_EQ(rename((UserFile() + ".new").c_str(), UserFile().c_str()), 0);
    EXPECT_EQ(profile.GetInt("Settings", "AutoNS", 9), 3);
    EXPECT_EQ(profile.GetString("Settings", "Name", "none"), "none");
    // A write keeps what the other program wrote.
    ASSERT_TRUE(profile.WriteString("Settings", "Name", "due"));
    EXPECT_EQ(ReadFile(UserFile()), "[Settings]\nAutoNS=3\nName=due\n");

    ASSERT_EQ(remove(UserFile().c_str()), 0);
    EXPECT_EQ(profile.GetInt("Settings", "AutoNS", 9), 9);
    EXPECT_FALSE(profile.HasSection("Settings"));
  }
}

// A failed write leaves the kept settings as the file is: the value not written is not read.
TEST_F(ProfileTest, AValueThatCouldNotBeWrittenIsNotRead) {
  Profile profile(&UserSettingsPath, nullptr, std::chrono::nanoseconds(0));
  ASSERT_TRUE(profile.WriteInt("Settings", "AutoNS", 1));
  EXPECT_EQ(profile.GetInt("Settings", "AutoNS", 9), 1);
  SetAtomicSaveFaultForTesting(&FailTheSync);
  std::string error;
  EXPECT_FALSE(profile.WriteInt("Settings", "AutoNS", 2, &error));
  EXPECT_FALSE(profile.WriteInt("Settings", "Added", 2, &error));
  SetAtomicSaveFaultForTesting(nullptr);
  EXPECT_EQ(profile.GetInt("Settings", "AutoNS", 9), 1);
  EXPECT_FALSE(profile.HasValue("Settings", "Added"));
}

// Two programs write the same settings file at once (the same home on two machines, the console
// updater): each writes keys of its own, and every value reported saved is in the file afterwards.
TEST_F(ProfileTest, TwoProgramsWritingAtOnceKeepEachOthersValues) {
  constexpr int kWrites = 100;
  ASSERT_TRUE(WriteProfileString("Settings", "Shared", "before"));
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  pid_t children[2];
  for (int program = 0; program < 2; ++program) {
    children[program] = fork();
    ASSERT_GE(children[program], 0);
    if (children[program] == 0) {
      close(gate[1]);
      char byte;
      // Both start when the parent closes its end.
      while (read(gate[0], &byte, 1) < 0 && errno == EINTR) {
      }
      int failed = 0;
      for (int i = 0; i < kWrites; ++i) {
        std::string error;
        const std::string key = std::string(program == 0 ? "Uno" : "Due") + std::to_string(i);
        if (!UserProfile().WriteInt(program == 0 ? "Settings" : "Extra_Settings", key, i, &error))
          ++failed;
      }
      _exit(failed == 0 ? 0 : 1);
    }
  }
  close(gate[0]);
  close(gate[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a write reported a failure";
  }
  IniFile written;
  written.Parse(ReadFile(UserFile()));
  int kept[2] = {0, 0};
  for (int i = 0; i < kWrites; ++i) {
    kept[0] += written.Get("Settings", "Uno" + std::to_string(i)) == std::to_string(i);
    kept[1] += written.Get("Extra_Settings", "Due" + std::to_string(i)) == std::to_string(i);
  }
  EXPECT_EQ(kept[0], kWrites);
  EXPECT_EQ(kept[1], kWrites);
  EXPECT_EQ(written.Get("Settings", "Shared"), "before");
}

// A whole-file read takes only a regular file: anything else is refused at once with its reason.
TEST_F(ProfileTest, AWholeFileReadRefusesWhatIsNotAFileWithoutWaiting) {
  for (const test::NotAFile& name : test::MakeNamesThatAreNotFiles(tmp_.path())) {
    SCOPED_TRACE(name.kind);
    bool read = true;
    std::string text = "x";
    std::string error;
    EXPECT_TRUE(test::ReturnsWithoutAWriter(test::FifoOf(tmp_.path()), [&] {
      read = ReadWholeFile(name.path, &text, 1 << 20, &error);
    }));
    EXPECT_FALSE(read);
    EXPECT_EQ(text, "");
    EXPECT_EQ(error, name.path + ": " + name.reason);
  }
}

// A FIFO, or a link to one, in the place of a settings file (the user's, the machine values, the
// system's) holds nothing: its values are the defaults, a write says why it failed and leaves it
// alone, and nothing waits for a writer.
TEST_F(ProfileTest, ASettingsFileThatIsAFifoIsRefusedWithoutWaiting) {
  ASSERT_TRUE(CreateFolders(tmp_.path() + "/config"));
  ASSERT_TRUE(CreateFolders(tmp_.path() + "/etc"));
  const std::string fifo = tmp_.path() + "/coda";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string path;
    Profile& profile;
  };
  const Case cases[] = {{"user", UserFile(), UserProfile()},
                        {"machine", MachineFile(), MachineProfile()},
                        {"system", SystemFile(), MachineProfile()}};
  for (const Case& c : cases) {
    for (bool link : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (link ? ", link" : ""));
      ResetPlatformGlobals();
      SetSystemConfigFolderOverride(tmp_.path() + "/etc");
      if (link) {
        ASSERT_EQ(symlink(fifo.c_str(), c.path.c_str()), 0);
      } else {
        ASSERT_EQ(mkfifo(c.path.c_str(), 0600), 0);
      }
      test::FifoWatchdog watchdog(link ? fifo : c.path);
      EXPECT_EQ(c.profile.GetInt("Settings", "DebugLevel", -7), -7);
      EXPECT_FALSE(c.profile.HasSection("Settings"));
      std::string error;
      const bool written = c.profile.WriteInt("Settings", "DebugLevel", 1, &error);
      EXPECT_TRUE(watchdog.Returned());
      if (c.path == SystemFile()) {
        // Writes go to the machine file beside it.
        EXPECT_TRUE(written) << error;
        ASSERT_EQ(remove(MachineFile().c_str()), 0);
      } else {
        EXPECT_FALSE(written);
        EXPECT_EQ(error, c.path + ": " + kNamedFifoText);
      }
      struct stat st {};
      ASSERT_EQ(lstat(c.path.c_str(), &st), 0);
      EXPECT_TRUE(link ? S_ISLNK(st.st_mode) : S_ISFIFO(st.st_mode));
      ASSERT_EQ(remove(c.path.c_str()), 0);
    }
  }
}

TEST_F(ProfileTest, MachineValuesOverlayTheSystemFileAndWritesStayPerUser) {
  Profile& m = MachineProfile();
  EXPECT_FALSE(m.HasSection("Settings"));  // the machine key cannot be opened
  ASSERT_TRUE(CreateFolders(tmp_.path() + "/etc"));
  WriteFile(SystemFile(), "[Settings]\nDebugLevel=3\nPath=/opt/qorn\nDevelopMachine=0\n");
  EXPECT_TRUE(m.HasSection("settings"));
  EXPECT_EQ(m.GetInt("Settings", "DebugLevel", -1), 3);
  EXPECT_EQ(m.GetString("Settings", "Path", ""), "/opt/qorn");
  EXPECT_FALSE(m.HasValue("Settings", "TreeAnnealerMask"));

  std::string error;
  ASSERT_TRUE(m.WriteInt("Settings", "DebugLevel", 9, &error)) << error;
  ASSERT_TRUE(m.WriteInt("Settings", "TreeAnnealerMask", 0, &error)) << error;
  EXPECT_EQ(m.GetInt("Settings", "DebugLevel", -1), 9);
  EXPECT_EQ(m.GetInt("Settings", "TreeAnnealerMask", -1), 0);
  EXPECT_EQ(m.GetString("Settings", "Path", ""), "/opt/qorn");
  EXPECT_EQ(ReadFile(SystemFile()), "[Settings]\nDebugLevel=3\nPath=/opt/qorn\nDevelopMachine=0\n");
  EXPECT_EQ(ReadFile(MachineFile()), "[Settings]\nDebugLevel=9\nTreeAnnealerMask=0\n");
  EXPECT_EQ(ModeOf(MachineFile()), 0600);
  // Machine values are not user-profile values.
  EXPECT_EQ(GetProfileInt("Settings", "DebugLevel", -1), -1);
}

}  // namespace
}  // namespace qorn
