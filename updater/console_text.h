// The console's encoding. The program's texts are Windows-1252 bytes; a person's terminal reads
// the encoding of the locale (UTF-8 almost everywhere). What the updater writes for a person is
// converted here, at the edge; the lines that scripts read keep their bytes (updater/README.md
// lists which), as do every stored file and log file.
#pragma once

#include <cstdio>
#include <string>

namespace qorn {

class CConsoleText {
 public:
  // How the console's character set is reached from Windows-1252.
  enum class Kind {
    Unchanged,  // Windows-1252 itself: the bytes as they are
    Utf8,       // UTF-8
    Ascii,      // the C/POSIX locale: accented vowels as the vowel and an apostrophe ("piu'"),
                // the other characters of the code page as '?'
    Other,      // another character set, converted with iconv (what it cannot hold as for Ascii)
  };

  // The bytes as they are.
  CConsoleText() = default;
  // The character set named as nl_langinfo(CODESET) names it ("UTF-8", "ANSI_X3.4-1968", ...).
  explicit CConsoleText(const std::string& codeset);

  // The character set of the environment's locale (LC_ALL, LC_CTYPE, LANG), read without
  // changing the process's own locale. A locale that is not installed counts as UTF-8 when its
  // name says so, otherwise as the C locale.
  static std::string LocaleCodeset();

  Kind GetKind() const { return kind_; }

  // A program text (Windows-1252) in the console's encoding.
  std::string Text(const std::string& text) const;
  // A line of the update run, whose program text may hold names of the file system (UTF-8
  // bytes): on a UTF-8 or ASCII console a valid UTF-8 sequence of two bytes or more is such a
  // name and stays as it is; every other byte is program text.
  std::string Line(const std::string& line) const;

 private:
  std::string Convert(const std::string& text, bool keepUtf8) const;

  Kind kind_ = Kind::Unchanged;
  std::string codeset_;
};

// The console of this run: set by UpdaterMain from the locale; the bytes as they are until then.
const CConsoleText& Console();
void SetConsole(const CConsoleText& console);

// Prints for a person: the format, a program text, in the console's encoding; the arguments
// (names of the file system, numbers, texts already converted) as they are.
void SayOnConsole(FILE* out, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace qorn
