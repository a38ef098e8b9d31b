/*
 * Turns a configuration file into sections of key/value pairs held in memory. OnOpen resets the
 * state and selects "[main]", ProcessLine feeds each line to HandleLine, and that either changes
 * the current section or passes a parameter to AddParam. Failures travel through m_errorCode, set
 * by SetError, rather than through HandleLine's result. m_current points into m_sections, which
 * owns the sections, so it must be dropped whenever they are cleared.
 */
#include "foundation/gparser.h"

#include <climits>
#include <cstdio>
#include <new>

namespace qorn {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size(); ++i) {
    if (b[i] == '\0' || LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return b[i] == '\0';
}

// Reads a decimal int as "%d" does; saturates at the limits of an int instead of overflowing.
bool ParseDecimalInt(const std::string& text, int* out) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  long long value = 0;
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Clamping after each digit keeps the next multiplication far inside a long long.
    // "99999999999" reaches 9999999999 at its tenth digit, becomes 2147483647, and is clamped
    // again at the last digit.
    if (value > limit) value = limit;
  }
  *out = static_cast<int>(negative ? -value : value);
  return true;
}

}  // namespace

bool GParser::CParam::GetIntValue(int* out) const {
  int v = 0;
  bool ok = ParseDecimalInt(value, &v);
  if (out != nullptr) *out = v;
  return ok;
}

bool GParser::CSection::FindParam(const char* key, CParam* out) {
  if (key != nullptr) {
    for (const CParam& p : m_params) {
      if (EqualsNoCase(p.key, key)) {
        if (out != nullptr) *out = p;
        m_lookupStatus = kLookupFound;
        return true;
      }
    }
  }
  // A null key counts as missing too.
  m_lookupStatus = kLookupMissing;
  return false;
}

bool GParser::CSection::GetString(const char* key, std::string* value, bool* isEmpty) {
  CParam p;
  if (!FindParam(key, &p)) return false;
  if (value != nullptr) *value = p.value;
  if (isEmpty != nullptr) *isEmpty = p.IsValueEmpty();
  return true;
}

bool GParser::CSection::GetInt(const char* key, int* value, bool* isEmpty) {
  int v = 0;
  if (value != nullptr) *value = 0;
  CParam p;
  if (!FindParam(key, &p)) return false;
  // Set before the number is read, so a caller can tell "key =" (false, *isEmpty true) from an
  // absent key (false, *isEmpty untouched).
  if (isEmpty != nullptr) *isEmpty = p.IsValueEmpty();
  bool ok = p.GetIntValue(&v);
  if (value != nullptr) *value = v;
  return ok;
}

GParser::GParser() : CAsciiParser(0x10000) {}

GParser::~GParser() = default;

GParser::CSection* GParser::FindSection(const char* tag) {
  if (tag == nullptr) return nullptr;
  for (const auto& s : m_sections) {
    if (EqualsNoCase(s->GetTag(), tag)) return s.get();
  }
  return nullptr;
}

int GParser::SelectSection(const char* tag) {
  if (tag == nullptr) return -1;
  if (CSection* s = FindSection(tag)) {
    m_current = s;
    return 0;
  }
  // Sections are held by pointer, so m_current and results of FindSection stay valid when the
  // vector grows; ClearSections ends their life.
  m_sections.push_back(std::make_unique<CSection>(tag));
  m_current = m_sections.back().get();
  return 1;
}

void GParser::ClearSections() {
  m_current = nullptr;
  m_sections.clear();
}

int GParser::SetError(int line, int code, const char* message) {
  snprintf(m_errorText, sizeof m_errorText, "Line %d: %s (errcode=%d)", line,
           message != nullptr ? message : "", code);
  m_errorCode = code;
  return code;
}

int GParser::AddParam(CSection* section, const CParam& param) {
  if (section == nullptr) return 0;
  // The first value of a key wins. This lookup also changes the section's lookup status, which is
  // left at kLookupMissing after a successful append.
  if (section->GetString(param.key.c_str(), nullptr)) {
    std::string message = "duplicated parameter " + param.key + " in section " + section->GetTag();
    SetError(m_lineCounter, kErrorDuplicate, message.c_str());
    return 0;
  }
  section->AppendParam(param);
  return 1;
}

int GParser::OnOpen(const char* /*path*/) {
  m_errorText[0] = '\0';
  m_errorCode = 0;
  m_lineCounter = 0;
  ClearSections();
  SelectSection("[main]");
  return 1;
}

int GParser::OnComplete(int code, const char* path) {
  m_current = nullptr;
  return CAsciiParser::OnComplete(code, path);
}

int GParser::ProcessLine(char* line) {
  ++m_lineCounter;
  // Only the code is reset for each line; the text of the last error stays until the next error or
  // OnOpen.
  m_errorCode = 0;
  try {
    std::string copy(line != nullptr ? line : "");
    if (m_current == nullptr) SelectSection("[main]");
    HandleLine(copy);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  // HandleLine's result cannot be used here: it is 1 both for success and for kErrorNoEqualSign.
  // An override of AddParam must therefore call SetError to make a line fail. Running out of
  // memory also gives -1, through the catch above.
  return m_errorCode != 0 ? -1 : 1;
}

int GParser::HandleLine(const std::string& line) {
  const size_t end = line.size();
  size_t pos = 0;
  while (pos < end && IsBlank(line[pos])) ++pos;
  if (pos == end || line[pos] == ';') return 1;

  if (line[pos] == '[') {
    size_t close = line.find(']', pos + 1);
    if (close == std::string::npos) {
      return SetError(m_lineCounter, kErrorSectionTag, "malformed section name");
    }
    size_t after = close + 1;
    while (after < end && IsBlank(line[after])) ++after;
    if (after < end && line[after] != ';') {
      return SetError(m_lineCounter, kErrorSectionTag, "syntax error in section tag");
    }
    // The brackets and any blanks inside them are part of the name, so "[ main ]" is not "[main]".
    SelectSection(line.substr(pos, close - pos + 1).c_str());
    return 1;
  }

  size_t eq = line.find('=', pos);
  if (eq == std::string::npos) {
    return SetError(m_lineCounter, kErrorNoEqualSign, "no equal sign found");
  }
  size_t keyEnd = eq;
  while (keyEnd > pos && IsBlank(line[keyEnd - 1])) --keyEnd;
  size_t valueBegin = eq + 1;
  while (valueBegin < end && IsBlank(line[valueBegin])) ++valueBegin;
  // A ";" after the equal sign is not a comment: "a = 1 ; x" gives the value "1 ; x".
  size_t valueEnd = end;
  while (valueEnd > valueBegin && IsBlank(line[valueEnd - 1])) --valueEnd;
  if (valueEnd > valueBegin && line[valueBegin] == '"' && line[valueEnd - 1] == '"') {
    // With one character both quote tests see the same quote; stripping both ends would put
    // valueEnd before valueBegin and wrap the length below.
    if (valueEnd - valueBegin == 1) {
      valueEnd = valueBegin;  // a lone double quote
    } else {
      // One pair of quotes is removed after trimming, so blanks inside the quotes survive.
      ++valueBegin;
      --valueEnd;
    }
  }
  CParam param;
  param.key = line.substr(pos, keyEnd - pos);
  param.value = line.substr(valueBegin, valueEnd - valueBegin);
  return AddParam(m_current, param);
}

}  // namespace qorn
