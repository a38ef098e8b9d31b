#include "platform/ini_file.h"

#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstring>

namespace qorn {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool HasControlOrOuterBlanks(std::string_view name) {
  if (name.empty()) return true;
  if (IsBlank(name.front()) || IsBlank(name.back())) return true;
  for (char c : name)
    if (IsControl(static_cast<unsigned char>(c))) return true;
  return false;
}

}  // namespace

bool EqualsNoCaseAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool IniFile::IsValidSectionName(std::string_view name) {
  return !HasControlOrOuterBlanks(name) && name.find(']') == std::string_view::npos;
}

bool IniFile::IsValidKeyName(std::string_view name) {
  if (HasControlOrOuterBlanks(name)) return false;
  if (name.find('=') != std::string_view::npos) return false;
  char first = name.front();
  return first != '[' && first != ';' && first != '#';
}

std::string IniFile::EscapeValue(std::string_view value) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(value[i]);
    bool outerBlank = IsBlank(static_cast<char>(c)) && (i == 0 || i + 1 == value.size());
    if (c == '\\') {
      out += "\\\\";
    } else if (IsControl(c) || outerBlank) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string IniFile::UnescapeValue(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      if (text[i + 1] == '\\') {
        out += '\\';
        ++i;
        continue;
      }
      if (text[i + 1] == 'x' && i + 3 < text.size()) {
        int hi = HexDigit(text[i + 2]);
        int lo = HexDigit(text[i + 3]);
        if (hi >= 0 && lo >= 0) {
          out += static_cast<char>(hi * 16 + lo);
          i += 3;
          continue;
        }
      }
    }
    out += text[i];
  }
  return out;
}

namespace {

// The key of the names' hash, drawn once per process: names that a file chooses to fall on one
// place of the index cannot be computed without it.
struct NameHashKey {
  uint64_t k0 = 0;
  uint64_t k1 = 0;
};

NameHashKey DrawNameHashKey() {
  uint64_t words[2] = {0, 0};
  if (getrandom(words, sizeof words, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof words)) {
    // No random bytes yet (early boot): the clock and the process still differ between runs.
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    words[0] ^=
        static_cast<uint64_t>(t.tv_nsec) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(t.tv_sec);
    words[1] ^=
        static_cast<uint64_t>(getpid()) * 0xC2B2AE3D27D4EB4Full ^ reinterpret_cast<uintptr_t>(&t);
  }
  return NameHashKey{words[0], words[1]};
}

const NameHashKey& ProcessNameHashKey() {
  static const NameHashKey key = DrawNameHashKey();
  return key;
}

inline uint64_t RotateLeft(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct SipState {
  uint64_t v0, v1, v2, v3;
  void Round() {
    v0 += v1;
    v1 = RotateLeft(v1, 13);
    v1 ^= v0;
    v0 = RotateLeft(v0, 32);
    v2 += v3;
    v3 = RotateLeft(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = RotateLeft(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = RotateLeft(v1, 17);
    v1 ^= v2;
    v2 = RotateLeft(v2, 32);
  }
  void Absorb(uint64_t m) {
    v3 ^= m;
    Round();
    v0 ^= m;
  }
};

// Eight bytes of a name as one little-endian word, ASCII capitals turned into small letters (a
// byte is a capital when its high bit is clear and it lies in 'A'..'Z').
uint64_t LowerAsciiWord(uint64_t x) {
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  const uint64_t seven = x & ~kHigh;
  const uint64_t atLeastA = seven + kOnes * (0x80 - 'A');
  const uint64_t aboveZ = seven + kOnes * (0x80 - 'Z' - 1);
  const uint64_t capitals = atLeastA & ~aboveZ & ~x & kHigh;
  return x | (capitals >> 2);
}

}  // namespace

size_t IniFile::NoCaseHash::operator()(std::string_view name) const {
  // SipHash-1-3 of the bytes, ASCII letters in lower case, under the process's key.
  const NameHashKey& key = ProcessNameHashKey();
  SipState s{key.k0 ^ 0x736f6d6570736575ull, key.k1 ^ 0x646f72616e646f6dull,
             key.k0 ^ 0x6c7967656e657261ull, key.k1 ^ 0x7465646279746573ull};
  const size_t size = name.size();
  // Words as the bytes lie in memory: the same words, in the same order, on any machine of one
  // byte order, which is all a hash kept in memory needs.
  size_t at = 0;
  for (; at + 8 <= size; at += 8) {
    uint64_t m;
    std::memcpy(&m, name.data() + at, 8);
    s.Absorb(LowerAsciiWord(m));
  }
  uint64_t tail = 0;
  if (size > at) {
    std::memcpy(&tail, name.data() + at, size - at);
    if constexpr (std::endian::native == std::endian::big) tail >>= 8 * (8 - (size - at));
  }
  s.Absorb(LowerAsciiWord(tail) | static_cast<uint64_t>(size) << 56);
  s.v2 ^= 0xff;
  s.Round();
  s.Round();
  s.Round();
  return static_cast<size_t>(s.v0 ^ s.v1 ^ s.v2 ^ s.v3);
}

bool IniFile::NoCaseEqual::operator()(std::string_view a, std::string_view b) const {
  return EqualsNoCaseAscii(a, b);
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
  const auto found = index_.find(name);
  return found == index_.end() ? nullptr : &sections_[found->second];
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  const auto found = index_.find(name);
  return found == index_.end() ? nullptr : &sections_[found->second];
}

IniFile::Section& IniFile::SelectSection(std::string_view name) {
  Section s;
  s.hasHeader = !name.empty();
  if (name.empty()) {
    if (Section* found = FindSection(name)) return *found;
    // The nameless section comes first.
    sections_.insert(sections_.begin(), std::move(s));
    for (auto& entry : index_) ++entry.second;
    index_.emplace(std::string(), 0);
    return sections_.front();
  }
  // One look-up finds the section or makes its place.
  const auto [entry, added] = index_.try_emplace(std::string(name), sections_.size());
  if (!added) return sections_[entry->second];
  s.name = entry->first;
  sections_.push_back(std::move(s));
  return sections_.back();
}

size_t IniFile::FindValueIndex(const Section& section, std::string_view key) {
  if (section.lines.size() >= kIndexedFrom) {
    const auto found = section.keys.find(key);
    return found == section.keys.end() ? std::string::npos : found->second;
  }
  for (size_t i = 0; i < section.lines.size(); ++i) {
    const Line& l = section.lines[i];
    if (!l.isComment && EqualsNoCaseAscii(l.key, key)) return i;
  }
  return std::string::npos;
}

const IniFile::Line* IniFile::FindValue(const Section& section, std::string_view key) {
  const size_t i = FindValueIndex(section, key);
  return i == std::string::npos ? nullptr : &section.lines[i];
}

void IniFile::AddLine(Section& section, Line line) {
  section.lines.push_back(std::move(line));
  const size_t count = section.lines.size();
  if (count < kIndexedFrom) return;
  if (count == kIndexedFrom) {
    for (size_t i = 0; i < count; ++i) {
      if (!section.lines[i].isComment) section.keys.emplace(section.lines[i].key, i);
    }
  } else if (!section.lines.back().isComment) {
    section.keys.emplace(section.lines.back().key, count - 1);
  }
}

void IniFile::Parse(std::string_view text) {
  sections_.clear();
  index_.clear();
  if (text.substr(0, 3) == kByteOrderMark) text.remove_prefix(3);
  // Room for the headers at the start of a line, counted first: a file of thousands of sections
  // fills its index without growing it again and again.
  size_t headers = text.substr(0, 1) == "[" ? 1 : 0;
  for (size_t at = text.find("\n["); at != std::string_view::npos; at = text.find("\n[", at + 2))
    ++headers;
  sections_.reserve(headers + 1);
  index_.reserve(headers + 1);
  Section* current = nullptr;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Blanks and stray carriage returns at either end do not count.
    while (!line.empty() && (IsBlank(line.front()) || line.front() == '\r')) line.remove_prefix(1);
    while (!line.empty() && (IsBlank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
    if (line.empty()) continue;
    if (line.front() == ';' || line.front() == '#') {
      if (current == nullptr) current = &SelectSection("");
      Line comment;
      comment.isComment = true;
      comment.value = std::string(line);
      AddLine(*current, std::move(comment));
      continue;
    }
    if (line.front() == '[') {
      size_t close = line.find(']');
      if (close == std::string_view::npos) continue;  // malformed header: dropped
      std::string_view name = Trim(line.substr(1, close - 1));
      // A header that could not be written back as read joins the nameless section.
      current = &SelectSection(IsValidSectionName(name) ? name : std::string_view());
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;  // neither header nor value: dropped
    std::string_view key = Trim(line.substr(0, eq));
    if (!IsValidKeyName(key)) continue;
    if (current == nullptr) current = &SelectSection("");
    // The first of repeated keys counts.
    if (FindValueIndex(*current, key) != std::string::npos) continue;
    Line value;
    value.key = std::string(key);
    value.value = UnescapeValue(Trim(line.substr(eq + 1)));
    AddLine(*current, std::move(value));
  }
}

std::string IniFile::Serialize() const {
  std::string out;
  bool first = true;
  for (const Section& s : sections_) {
    if (s.lines.empty() && !s.hasHeader) continue;
    if (!first) out += '\n';
    first = false;
    if (s.hasHeader) {
      out += '[';
      out += s.name;
      out += "]\n";
    }
    for (const Line& l : s.lines) {
      if (l.isComment) {
        out += l.value;
      } else {
        out += l.key;
        out += '=';
        out += EscapeValue(l.value);
      }
      out += '\n';
    }
  }
  // A text that begins with the bytes of a byte-order mark (a nameless section's first key)
  // would lose them on reading: a blank line in front keeps them.
  if (out.compare(0, 3, kByteOrderMark) == 0) out.insert(out.begin(), '\n');
  return out;
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (!s) return std::nullopt;
  const Line* line = FindValue(*s, key);
  if (!line) return std::nullopt;
  return line->value;
}

bool IniFile::HasSection(std::string_view section) const { return FindSection(section) != nullptr; }

bool IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  if (!IsValidSectionName(section) || !IsValidKeyName(key)) return false;
  Section& s = SelectSection(section);
  const size_t found = FindValueIndex(s, key);
  if (found != std::string::npos) {
    s.lines[found].value = std::string(value);
    return true;
  }
  Line line;
  line.key = std::string(key);
  line.value = std::string(value);
  AddLine(s, std::move(line));
  return true;
}

}  // namespace qorn
