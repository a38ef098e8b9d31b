// CMyVersion: major.minor.release.build with an optional release-candidate number.
#pragma once

#include <string>

namespace qorn {

class CMyVersion {
 public:
  CMyVersion() = default;
  virtual ~CMyVersion() = default;

  // 1 with the five numbers set; on error the object is unchanged and the result is
  // -1 (not 4 or 5 dot-separated parts), -2 (a part that does not start with a number),
  // -3 (fifth part shorter than 3 characters, or a candidate number outside 0..99),
  // -4 (fifth part not starting with "RC").
  int Parse(const char* text);
  void Set(int major, int minor, int release, int build, int rc);
  // "%d.%d.%d.%d", followed by ".RC%d" when the candidate number is above 0.
  std::string Format() const;

  int Major() const { return m_major; }
  int Minor() const { return m_minor; }
  int Release() const { return m_release; }
  int Build() const { return m_build; }
  int Rc() const { return m_rc; }

 private:
  int m_major = 0;
  int m_minor = 0;
  int m_release = 0;
  int m_build = 0;
  int m_rc = 0;  // 0: final release
};

}  // namespace qorn
