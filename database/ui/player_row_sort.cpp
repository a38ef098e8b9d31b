#include "database/ui/player_row_sort.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/categories.h"
#include "model/member.h"
#include "platform/huge_pages.h"
#include "ui/sort_column.h"

namespace qorn {

namespace {

unsigned char LowerAsciiByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Sixteen bytes of a text from offset, lower-cased, as two numbers (the first byte highest, zeros
// after a shorter text): two texts whose numbers differ order as those numbers do.
struct LowerPrefix {
  uint64_t high = 0;
  uint64_t low = 0;
  bool operator==(const LowerPrefix&) const = default;
  bool operator<(const LowerPrefix& o) const {
    return high != o.high ? high < o.high : low < o.low;
  }
};
constexpr size_t kPrefixBytes = 16;

// Eight bytes with 'A'..'Z' turned to 'a'..'z' and every other byte as it is, all at once: a
// byte is a capital when its top bit is clear and it lies from 'A' (0x41) to 'Z' (0x5A).
uint64_t LowerAsciiBytes(uint64_t bytes) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  const uint64_t low7 = bytes & (0x7F * kOnes);
  const uint64_t fromA = low7 + (0x80 - 'A') * kOnes;       // top bit set from 'A' on
  const uint64_t afterZ = low7 + (0x80 - 'Z' - 1) * kOnes;  // top bit set after 'Z'
  const uint64_t capital = (fromA ^ afterZ) & ~bytes & (0x80 * kOnes);
  return bytes | (capital >> 2);  // 0x80 >> 2 is the 0x20 between capital and small
}

// The first n bytes at p (n at most 8) as a number whose lowest byte is the first, zeros after:
// read in at most two loads that lie within the n bytes, so that nothing past the text is read
// and no bytes go through memory first (a copy into a buffer, read back as a number, waits until
// the copy's bytes are stored).
uint64_t LoadUpTo8(const unsigned char* p, size_t n) {
  uint64_t value = 0;
  if (n >= 8) {
    std::memcpy(&value, p, 8);
  } else if (n >= 4) {
    uint32_t first = 0;
    uint32_t last = 0;
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + n - 4, 4);
    // The last four bytes overlap the first four by 8 - n; they go from byte n - 4 on.
    value = first | uint64_t{last} << (8 * (n - 4));
  } else if (n > 0) {
    value = p[0];
    if (n > 1) value |= uint64_t{p[1]} << 8;
    if (n > 2) value |= uint64_t{p[2]} << 16;
  }
  return value;
}

LowerPrefix LowerPrefixKey(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = std::min(text.size(), kPrefixBytes);
  const uint64_t high = LoadUpTo8(bytes, std::min<size_t>(n, 8));
  uint64_t low = 0;
  if (n > 8) {
    // Bytes 8 to n - 1: the last eight bytes of the text's first n, shifted past those that
    // belong to the first number.
    if (n == kPrefixBytes) {
      std::memcpy(&low, bytes + 8, 8);
    } else {
      std::memcpy(&low, bytes + n - 8, 8);
      low >>= 8 * (kPrefixBytes - n);
    }
  }
  // The first byte highest: the numbers order as the bytes do.
  return {__builtin_bswap64(LowerAsciiBytes(high)), __builtin_bswap64(LowerAsciiBytes(low))};
}

// ---- Hashes of keys, for the stamp of an order ---------------------------------------------

// Every bit of the result depends on every bit of x (the last steps of splitmix64).
uint64_t Mix64(uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

constexpr uint64_t kHashStep = 0x9E3779B97F4A7C15ull;

// h taken on over a text as the comparison sees it (ASCII capitals as small letters) and its
// length: texts the comparison finds equal give the same number, and the length keeps two texts
// taken one after the other apart from the same bytes split elsewhere.
uint64_t HashLowerText(uint64_t h, std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size();
  h = (h ^ n) * kHashStep;
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t word = 0;
    std::memcpy(&word, p, 8);
    h = (h ^ LowerAsciiBytes(word)) * kHashStep;
  }
  if (n > 0) h = (h ^ LowerAsciiBytes(LoadUpTo8(p, n))) * kHashStep;
  return h;
}

// A row's key, as one of those numbers, with the row's place in the database.
uint64_t PlaceKeyHash(uint64_t keyHash, int place) {
  return Mix64(keyHash ^ static_cast<uint32_t>(place) * kHashStep);
}

// A number that orders category codes as CompareCategories(a, b, false) does: a code outside the
// table counts as 0, which comes after every other; a higher place in the table comes first.
int32_t CategorySortKey(int code) {
  const int rank = CategoryRank(code);
  if (rank < 0 || code == 0) return INT32_MAX;
  return -rank;
}

// An unsigned number in the order of value (up) or in the reverse order.
uint32_t OrderKey(int32_t value, bool up) {
  const uint32_t key = static_cast<uint32_t>(value) ^ 0x80000000u;
  return up ? key : ~key;
}

// ---- Text columns: the keys --------------------------------------------------------------

// The text columns: the name (two texts, surname then first name; a column past the pane's own
// sorts as the name), the club and the location (one text each).
bool IsTextColumn(int column) {
  return column == kPlayerClubColumn || column == kPlayerLocationColumn ||
         column < kPlayerPointsColumn || column > kPlayerRankingColumn;
}

bool HasTwoTexts(int column) {
  return column != kPlayerClubColumn && column != kPlayerLocationColumn;
}

constexpr size_t kLongText = kPrefixBytes + 1;

// A row's key in a text column, made once: the sixteen bytes of each text as two numbers, the
// row's place and the texts' lengths.
struct TextKey {
  LowerPrefix first;
  LowerPrefix second;  // with one text, where its rest lies (offset, length), if it is long
  uint32_t place;
  uint8_t firstLength;  // longer texts count as kLongText
  uint8_t secondLength;
  // Named, so that a copy moves whole words (16, 16 and 8 bytes): a copy of 38 bytes ends in a
  // move of 8 bytes across two others, which the processor cannot pass from store to load.
  uint16_t unused = 0;
};
static_assert(sizeof(TextKey) == 40);
using TextKeyArray = std::vector<TextKey, LargeArrayAllocator<TextKey>>;

// Where the lower-cased rest of a text (its bytes after the sixteenth) lies in TextKeys::rests,
// and the text's whole length.
struct Rest {
  uint32_t offset;
  uint32_t length;
};

// With two texts, the rest of a text longer than sixteen bytes, by the text's number (its row's
// place times two, plus 0 or 1 for the second text).
struct LongRest {
  uint32_t text;
  Rest rest;
};

// The keys of a text column's rows, in the rows' order, with the rests of their longer texts.
struct TextKeys {
  bool twoTexts = false;
  TextKeyArray keys;
  // With two texts, the rests of those longer than sixteen bytes only, in the texts' order: most
  // names are shorter, and a list of every text's rest would be fresh memory the sort writes and
  // seldom reads. (With one text the key holds its rest.)
  std::vector<LongRest> longRests;
  // The rests themselves, lower-cased, one after the other.
  std::string rests;

  // The text's sixteen bytes; the rest of a long one goes to `rests`, and where it lies to *own,
  // or with no own place to longRests as text number at.
  LowerPrefix Keep(std::string_view text, size_t at, LowerPrefix* own) {
    if (text.size() > kPrefixBytes) {
      const Rest rest{static_cast<uint32_t>(rests.size()), static_cast<uint32_t>(text.size())};
      if (own != nullptr)
        *own = {rest.offset, rest.length};
      else
        longRests.push_back({static_cast<uint32_t>(at), rest});
      const size_t from = rests.size();
      rests.append(text.substr(kPrefixBytes));
      for (size_t k = from; k < rests.size(); ++k)
        rests[k] = static_cast<char>(LowerAsciiByte(static_cast<unsigned char>(rests[k])));
    }
    return LowerPrefixKey(text);
  }
};

// Each row gets, once, two numbers of the first sixteen bytes of each text it is sorted by (the
// comparison ignores ASCII case and takes bytes as unsigned, as std::string's comparison does),
// and the rest of a longer text is lower-cased once into one buffer.
// With keysHash, the sum of each row's PlaceKeyHash is added to it.
TextKeys MakeTextKeys(const CPlayerRows& rows, int column, const CSocieta* clubs,
                      uint64_t* keysHash = nullptr) {
  TextKeys made;
  made.twoTexts = HasTwoTexts(column);
  const size_t textCount = made.twoTexts ? 2 : 1;
  std::string location;
  // Reserved, not sized: each key is written once, with no clearing pass before.
  made.keys.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const CMember& m = *rows[i].member;
    const size_t at = i * textCount;
    LowerPrefix first;
    LowerPrefix second;
    size_t firstLength = 0;
    size_t secondLength = 0;
    if (column == kPlayerClubColumn) {
      const std::string_view club = m.GetClubNameText();
      first = made.Keep(club, at, &second);
      firstLength = club.size();
      if (keysHash != nullptr) *keysHash += PlaceKeyHash(HashLowerText(0, club), rows[i].index);
    } else if (column == kPlayerLocationColumn) {
      location = m.GetClubLocationText(clubs, true);
      first = made.Keep(location, at, &second);
      firstLength = location.size();
      if (keysHash != nullptr) *keysHash += PlaceKeyHash(HashLowerText(0, location), rows[i].index);
    } else {
      const std::string_view surname = m.SurnameView();
      const std::string_view firstName = m.FirstNameView();
      first = made.Keep(surname, at, nullptr);
      second = made.Keep(firstName, at + 1, nullptr);
      firstLength = surname.size();
      secondLength = firstName.size();
      if (keysHash != nullptr) {
        *keysHash +=
            PlaceKeyHash(HashLowerText(HashLowerText(0, surname), firstName), rows[i].index);
      }
    }
    made.keys.push_back({first, second, static_cast<uint32_t>(i),
                         static_cast<uint8_t>(std::min(firstLength, kLongText)),
                         static_cast<uint8_t>(std::min(secondLength, kLongText)), 0});
  }
  return made;
}

// ---- Text columns: the tie-break ---------------------------------------------------------

// The whole order of a text column's keys (direction 1 up, -1 down): the first texts' numbers,
// and where they tie the rests and then the lengths; with two texts the second text the same way;
// the rows' places last, so that equal texts keep the rows' order. Many clubs' names share far
// more than their first sixteen bytes, and each club's name ties with those of its other players.
class TextKeyOrder {
 public:
  TextKeyOrder(const TextKeys& made, int direction) : made_(&made), direction_(direction) {}

  bool operator()(const TextKey& x, const TextKey& y) const {
    int r = 0;
    if (!(x.first == y.first)) {
      r = x.first < y.first ? -1 : 1;
    } else {
      r = Tie(x, y, 0);
      if (r == 0 && made_->twoTexts) {
        if (!(x.second == y.second))
          r = x.second < y.second ? -1 : 1;
        else
          r = Tie(x, y, 1);
      }
    }
    return r != 0 ? direction_ * r < 0 : x.place < y.place;
  }

 private:
  // Two texts whose first sixteen bytes gave the same numbers: the shorter one's missing bytes
  // counted as zeros, so it is a beginning of the other up to its length. Their rests decide, then
  // their lengths.
  int CompareRests(const Rest& x, const Rest& y) const {
    const uint32_t restX = x.length > kPrefixBytes ? x.length - kPrefixBytes : 0;
    const uint32_t restY = y.length > kPrefixBytes ? y.length - kPrefixBytes : 0;
    const uint32_t n = std::min(restX, restY);
    if (n > 0) {
      const char* rests = made_->rests.data();
      if (int r = std::memcmp(rests + x.offset, rests + y.offset, n)) return r < 0 ? -1 : 1;
    }
    return x.length == y.length ? 0 : (x.length < y.length ? -1 : 1);
  }

  // The rest of a key's first (0) or second (1) text: nothing for a text of at most sixteen bytes.
  Rest RestOf(const TextKey& k, int which) const {
    const size_t length = which == 0 ? k.firstLength : k.secondLength;
    if (length <= kPrefixBytes) return {0, static_cast<uint32_t>(length)};
    if (!made_->twoTexts)
      return {static_cast<uint32_t>(k.second.high), static_cast<uint32_t>(k.second.low)};
    const uint32_t text = k.place * 2 + static_cast<uint32_t>(which);
    const auto it = std::lower_bound(made_->longRests.begin(), made_->longRests.end(), text,
                                     [](const LongRest& r, uint32_t t) { return r.text < t; });
    return it->rest;
  }

  // Texts of at most sixteen bytes whose numbers tie are told apart by their lengths alone,
  // without a look at the rests.
  int Tie(const TextKey& x, const TextKey& y, int which) const {
    const size_t lx = which == 0 ? x.firstLength : x.secondLength;
    const size_t ly = which == 0 ? y.firstLength : y.secondLength;
    if (lx <= kPrefixBytes && ly <= kPrefixBytes) return lx == ly ? 0 : (lx < ly ? -1 : 1);
    return CompareRests(RestOf(x, which), RestOf(y, which));
  }

  const TextKeys* made_;
  int direction_;
};

// ---- Text columns: the radix pass --------------------------------------------------------

// A run of keys alike in their bytes before depth (0..15 the first text's sixteen, 16..31 the
// second's).
struct KeyGroup {
  size_t from;
  size_t to;
  int depth;
};

// Below this size a group whose keys still differ is put in order by the comparison.
constexpr size_t kCompareGroup = 32;

// Where a key's byte of a depth lies in the key: depths 0..15 are the first text's bytes, 16..31
// the second's, each number's first byte its highest (this processor keeps a number's lowest byte
// first).
static_assert(std::endian::native == std::endian::little);
constexpr size_t ByteOffset(int depth) {
  const size_t prefix = depth < 16 ? offsetof(TextKey, first) : offsetof(TextKey, second);
  const size_t word = (depth & 15) < 8 ? offsetof(LowerPrefix, high) : offsetof(LowerPrefix, low);
  return prefix + word + 7 - static_cast<size_t>(depth & 7);
}

// The depth past the bytes that all the group's keys share from its depth on, within the first
// (or the second) text's sixteen bytes: one pass over the group, however many bytes.
int PastSharedBytes(const TextKeyArray& keys, const KeyGroup& g, bool second) {
  const LowerPrefix& head = second ? keys[g.from].second : keys[g.from].first;
  uint64_t highs = 0;
  uint64_t lows = 0;
  for (size_t i = g.from + 1; i < g.to; ++i) {
    const LowerPrefix& p = second ? keys[i].second : keys[i].first;
    highs |= p.high ^ head.high;
    lows |= p.low ^ head.low;
  }
  const int shared = highs != 0  ? __builtin_clzll(highs) / 8
                     : lows != 0 ? 8 + __builtin_clzll(lows) / 8
                                 : 16;
  return std::max(g.depth, (second ? 16 : 0) + shared);
}

// Whether the first (or second) texts of the group's keys are all of one length of at most
// sixteen bytes: texts whose sixteen bytes are alike are then equal.
bool ShortOfOneLength(const TextKeyArray& keys, const KeyGroup& g, bool second) {
  auto length = [second](const TextKey& k) { return second ? k.secondLength : k.firstLength; };
  const uint8_t first = length(keys[g.from]);
  return first <= kPrefixBytes && std::all_of(keys.begin() + static_cast<std::ptrdiff_t>(g.from),
                                              keys.begin() + static_cast<std::ptrdiff_t>(g.to),
                                              [&](const TextKey& k) { return length(k) == first; });
}

void SortGroupByOrder(TextKeyArray& keys, const KeyGroup& g, const TextKeyOrder& before) {
  std::sort(keys.begin() + static_cast<std::ptrdiff_t>(g.from),
            keys.begin() + static_cast<std::ptrdiff_t>(g.to), before);
}

// Keys whose texts are all equal: their rows keep their order.
void SortGroupByPlace(TextKeyArray& keys, const KeyGroup& g) {
  std::sort(keys.begin() + static_cast<std::ptrdiff_t>(g.from),
            keys.begin() + static_cast<std::ptrdiff_t>(g.to),
            [](const TextKey& x, const TextKey& y) { return x.place < y.place; });
}

// A key carried as five words: its fields' own copies go through memory.
struct KeyWords {
  uint64_t a, b, c, d, e;
};
static_assert(sizeof(KeyWords) == sizeof(TextKey) && std::is_trivially_copyable_v<TextKey>);

KeyWords TakeKey(const TextKeyArray& keys, size_t i) {
  KeyWords x;
  std::memcpy(&x, static_cast<const void*>(&keys[i]), sizeof x);
  return x;
}

void PutKey(TextKeyArray& keys, size_t i, const KeyWords& x) {
  std::memcpy(static_cast<void*>(&keys[i]), &x, sizeof x);
}

// The bounds of the groups one byte splits a group into: byte b's from start[b] to start[b + 1].
using ByteBounds = std::array<size_t, 257>;

// Splits the group by the keys' byte at offset at (turned by turn: 0xFF for a descending order)
// into groups in that byte's order, in place, and gives their bounds.
void SplitByByte(TextKeyArray& keys, const KeyGroup& g, size_t at, uint8_t turn,
                 ByteBounds& start) {
  auto byteOf = [at, turn](const TextKey& k) -> unsigned {
    return reinterpret_cast<const uint8_t*>(&k)[at] ^ turn;
  };
  std::array<size_t, 256> count{};
  for (size_t i = g.from; i < g.to; ++i) ++count[byteOf(keys[i])];
  start[0] = g.from;
  for (size_t b = 0; b < 256; ++b) start[b + 1] = start[b] + count[b];
  std::array<size_t, 256> next;
  std::copy(start.begin(), start.begin() + 256, next.begin());
  // Each key is moved once, straight to its group: the key taken from a place not yet done is
  // carried to the next free place of its group, whose key is carried on in turn, until one
  // belongs where the first was taken. A key's byte is read where it lies, before it is taken,
  // so that the carried key is never looked at through memory and can stay in registers.
  for (size_t b = 0; b < 256; ++b) {
    while (next[b] < start[b + 1]) {
      const size_t from = next[b];
      unsigned to = byteOf(keys[from]);
      KeyWords carried = TakeKey(keys, from);
      while (to != b) {
        const size_t dest = next[to]++;
        const unsigned onward = byteOf(keys[dest]);
        const KeyWords displaced = TakeKey(keys, dest);
        PutKey(keys, dest, carried);
        carried = displaced;
        to = onward;
      }
      PutKey(keys, next[b]++, carried);
    }
  }
}

// The keys are put in order a byte of their numbers at a time, most significant first, in place
// (each group of keys alike so far is split by its next byte into groups in that byte's order,
// turned for a descending order). The bytes all of a group's keys share are passed over at once.
// A small group, or one whose first texts' sixteen bytes are all alike and whose texts could
// still differ (a longer text's rest, a different length), is put in order by the comparison.
// Where all the first texts of a group are equal (short, of one length: every "Rossi"), the
// second texts' sixteen bytes go on the same way.
void RadixSortTextKeys(TextKeyArray& keys, bool twoTexts, int direction,
                       const TextKeyOrder& before) {
  const uint8_t turn = direction > 0 ? 0 : 0xFF;
  std::vector<KeyGroup> groups{{0, keys.size(), 0}};
  ByteBounds start{};
  while (!groups.empty()) {
    KeyGroup g = groups.back();
    groups.pop_back();
    if (g.to - g.from < 2) continue;
    if (g.depth < 16) g.depth = PastSharedBytes(keys, g, false);
    if (g.depth == 16) {
      // The first texts' sixteen bytes are alike: where the first texts are equal whole, the
      // second texts decide (with none, the rows' order does).
      if (!ShortOfOneLength(keys, g, false)) {
        SortGroupByOrder(keys, g, before);
        continue;
      }
      if (!twoTexts) {
        SortGroupByPlace(keys, g);
        continue;
      }
    }
    if (g.depth >= 16 && g.depth < 32) g.depth = PastSharedBytes(keys, g, true);
    if (g.depth == 32) {
      if (ShortOfOneLength(keys, g, true))
        SortGroupByPlace(keys, g);
      else
        SortGroupByOrder(keys, g, before);
      continue;
    }
    // A small group whose keys still differ is put in order by the comparison.
    if (g.to - g.from < kCompareGroup) {
      SortGroupByOrder(keys, g, before);
      continue;
    }
    // The keys differ at this byte (the bytes they all share were passed over above).
    SplitByByte(keys, g, ByteOffset(g.depth), turn, start);
    for (size_t b = 0; b < 256; ++b)
      if (start[b + 1] - start[b] > 1) groups.push_back({start[b], start[b + 1], g.depth + 1});
  }
}

// ---- Text columns: the rows back -----------------------------------------------------------

// The rows are read in the keys' order into the keys' own room (a row is read from its old place
// as its key's place says, and written over that key's numbers, which are done with), then back
// into the list in a row: no further large array.
void PutRowsInKeyOrder(CPlayerRows& rows, TextKeyArray& keys) {
  static_assert(std::is_trivially_copyable_v<CPlayerRow> && sizeof(CPlayerRow) <= sizeof(TextKey));
  for (TextKey& k : keys) {
    const CPlayerRow row = rows[k.place];
    std::memcpy(static_cast<void*>(&k), &row, sizeof row);
  }
  for (size_t i = 0; i < keys.size(); ++i)
    std::memcpy(&rows[i], static_cast<const void*>(&keys[i]), sizeof(CPlayerRow));
}

void SortByTexts(CPlayerRows& rows, int column, int direction, const CSocieta* clubs,
                 uint64_t* keysHash) {
  TextKeys made = MakeTextKeys(rows, column, clubs, keysHash);
  const TextKeyOrder before(made, direction);
  RadixSortTextKeys(made.keys, made.twoTexts, direction, before);
  PutRowsInKeyOrder(rows, made.keys);
}

// ---- Numeric columns ---------------------------------------------------------------------

// A row's key in a numeric column, an unsigned number that orders as ComparePlayerKeys does
// (turned for a descending order): up for an ascending order; sexOrder, the sex column's order
// (0..3).
uint64_t NumericKeyOf(const CMember& m, int column, bool up, int sexOrder) {
  switch (column) {
    case kPlayerPointsColumn:
      return OrderKey(m.GetPoints(), up);
    case kPlayerBirthColumn:
      return OrderKey(m.GetBirthDate(), up);
    case kPlayerCategoryColumn:
      return OrderKey(CategorySortKey(m.GetCategory()), up);
    default:  // the ranking column: the sex, then the ranking position, each way as the click
              // count says
      return uint64_t{OrderKey(m.GetSexCode(), sexOrder >= 2)} << 32 |
             OrderKey(m.GetRankPosition(), sexOrder == 0 || sexOrder == 2);
  }
}

// The numbers compared are taken once per row too, and the row's place breaks ties, so that equal
// keys keep the rows' order.
void SortByNumbers(CPlayerRows& rows, int column, int direction, int sexOrder, uint64_t* keysHash) {
  const int turn = ((sexOrder % 4) + 4) % 4;
  const bool up = direction > 0;
  // The row travels with its key: the sorted keys give the rows back in order, with no second
  // list to fill.
  struct Keyed {
    uint64_t key;
    CMember* member;
    int index;
    uint32_t place;
  };
  std::vector<Keyed, LargeArrayAllocator<Keyed>> keys(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    CMember& m = *rows[i].member;
    keys[i] = {NumericKeyOf(m, column, up, turn), &m, rows[i].index, static_cast<uint32_t>(i)};
    if (keysHash != nullptr) *keysHash += PlaceKeyHash(keys[i].key, rows[i].index);
  }
  std::sort(keys.begin(), keys.end(), [](const Keyed& x, const Keyed& y) {
    return x.key != y.key ? x.key < y.key : x.place < y.place;
  });
  for (size_t i = 0; i < keys.size(); ++i) rows[i] = CPlayerRow{keys[i].member, keys[i].index};
}

// Takes the rows without a member (none in practice) out of rows, keeping their order, and gives
// them back.
std::vector<CPlayerRow> TakeRowsWithoutMember(CPlayerRows& rows) {
  std::vector<CPlayerRow> empty;
  if (std::any_of(rows.begin(), rows.end(), [](const CPlayerRow& r) { return !r.member; })) {
    auto nullLast = std::stable_partition(rows.begin(), rows.end(),
                                          [](const CPlayerRow& r) { return r.member != nullptr; });
    empty.assign(nullLast, rows.end());
    rows.erase(nullLast, rows.end());
  }
  return empty;
}

// ---- Rows already in order ------------------------------------------------------------------

// The sorts made in this process, and the checks of an earlier order along it.
std::atomic<long> g_sortCount{0};
std::atomic<long> g_orderCheckCount{0};

// The sex column cycles through the four orders of its comparison; the others reverse on every
// further click.
int DirectionOf(const CSortColumn& sort) {
  return (sort.GetColumn() == kPlayerRankingColumn || sort.GetOrder()) ? 1 : -1;
}

// ComparePlayerKeys, with the names and the clubs' names read in place rather than copied.
int CompareRowKeys(const CMember& a, const CMember& b, int column, const CSocieta* clubs,
                   int sexOrder) {
  if (column == kPlayerNameColumn) {
    const int r = CompareTextNoCase(a.SurnameView(), b.SurnameView());
    return r != 0 ? r : CompareTextNoCase(a.FirstNameView(), b.FirstNameView());
  }
  if (column == kPlayerClubColumn)
    return CompareTextNoCase(a.GetClubNameText(), b.GetClubNameText());
  return ComparePlayerKeys(a, b, column, clubs, sexOrder);
}

// Whether the rows are in the sort's order, in one pass: no row's key before the one of the row
// above it, rows without a member last (a stable sort leaves them as they are).
bool RowsInOrder(const CPlayerRows& rows, const CSortColumn& sort, const CSocieta* clubs) {
  size_t n = rows.size();
  while (n > 0 && rows[n - 1].member == nullptr) --n;
  const int column = sort.GetColumn();
  const int direction = DirectionOf(sort);
  const int sexOrder = sort.GetCounterModulo(4);
  for (size_t i = 0; i < n; ++i) {
    if (rows[i].member == nullptr) return false;
    if (i == 0) continue;
    const CPlayerRow& above = rows[i - 1];
    const int r =
        direction * CompareRowKeys(*above.member, *rows[i].member, column, clubs, sexOrder);
    if (r > 0) return false;
  }
  return true;
}

// Where each row of earlier lies in rows, found by its place in the database: false unless
// earlier holds the places of rows, each once. rows come in database order (ascending places).
bool FindEarlierRows(const CPlayerRows& rows, const CPlayerRows& earlier,
                     std::vector<uint32_t>& at) {
  if (rows.size() < 2 || earlier.size() != rows.size()) return false;
  const int first = rows.front().index;
  const int last = rows.back().index;
  if (first < 0 || last < first) return false;
  // Every player of the database listed: each row lies at its own place.
  const bool whole = first == 0 && static_cast<size_t>(last) + 1 == rows.size();
  std::vector<bool> taken(static_cast<size_t>(last) + 1, false);
  at.clear();
  at.reserve(earlier.size());
  for (const CPlayerRow& e : earlier) {
    if (e.index < first || e.index > last || taken[static_cast<size_t>(e.index)]) return false;
    size_t row = static_cast<size_t>(e.index);
    if (!whole) {
      row = static_cast<size_t>(
          std::lower_bound(rows.begin(), rows.end(), e.index,
                           [](const CPlayerRow& r, int place) { return r.index < place; }) -
          rows.begin());
    }
    if (row >= rows.size() || rows[row].index != e.index || rows[row].member == nullptr)
      return false;
    taken[static_cast<size_t>(e.index)] = true;
    at.push_back(static_cast<uint32_t>(row));
  }
  return true;
}

// Whether the rows at the places of `at`, in that order, are in the sort's order with equal keys
// by ascending place: the order the sort gives rows. Each row's key is made once, the players
// read in the rows' order (the database's, in memory one after the other), and the keys compared
// as the sort compares them, without going back to the players.
// With keysHash, the sum of every row's PlaceKeyHash is added to it, whatever the answer.
bool IsSortOrder(const CPlayerRows& rows, const std::vector<uint32_t>& at, const CSortColumn& sort,
                 const CSocieta* clubs, uint64_t* keysHash) {
  g_orderCheckCount.fetch_add(1, std::memory_order_relaxed);
  const int column = sort.GetColumn();
  const int direction = DirectionOf(sort);
  if (IsTextColumn(column)) {
    const TextKeys made = MakeTextKeys(rows, column, clubs, keysHash);
    const TextKeyOrder before(made, direction);
    for (size_t k = 1; k < at.size(); ++k)
      if (!before(made.keys[at[k - 1]], made.keys[at[k]])) return false;
    return true;
  }
  const int sexOrder = ((sort.GetCounterModulo(4) % 4) + 4) % 4;
  std::vector<uint64_t, LargeArrayAllocator<uint64_t>> keys(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    keys[i] = NumericKeyOf(*rows[i].member, column, direction > 0, sexOrder);
    if (keysHash != nullptr) *keysHash += PlaceKeyHash(keys[i], rows[i].index);
  }
  for (size_t k = 1; k < at.size(); ++k) {
    const uint64_t a = keys[at[k - 1]];
    const uint64_t b = keys[at[k]];
    if (a > b || (a == b && at[k - 1] > at[k])) return false;
  }
  return true;
}

// ---- What an order was made from ------------------------------------------------------------

// The sort a stamp is made for.
CPlayerOrderStamp StampOfSort(const CSortColumn& sort, size_t count) {
  CPlayerOrderStamp stamp;
  stamp.column = sort.GetColumn();
  stamp.direction = DirectionOf(sort);
  stamp.sexOrder = ((sort.GetCounterModulo(4) % 4) + 4) % 4;
  stamp.count = count;
  return stamp;
}

// The rows' places in their order.
uint64_t HashOfOrder(const CPlayerRows& rows) {
  uint64_t h = rows.size();
  for (const CPlayerRow& r : rows) h = (h ^ static_cast<uint32_t>(r.index)) * kHashStep;
  return Mix64(h);
}

// Each row's place with its key in the stamp's column, summed so that the rows' order does not
// count. Every row has a member.
uint64_t HashOfKeys(const CPlayerRows& rows, const CPlayerOrderStamp& stamp,
                    const CSocieta* clubs) {
  const int column = stamp.column;
  const bool text = IsTextColumn(column);
  std::string location;
  uint64_t sum = 0;
  for (const CPlayerRow& r : rows) {
    const CMember& m = *r.member;
    uint64_t h = 0;
    if (!text) {
      h = NumericKeyOf(m, column, stamp.direction > 0, stamp.sexOrder);
    } else if (column == kPlayerClubColumn) {
      h = HashLowerText(0, m.GetClubNameText());
    } else if (column == kPlayerLocationColumn) {
      location = m.GetClubLocationText(clubs, true);
      h = HashLowerText(0, location);
    } else {
      h = HashLowerText(HashLowerText(0, m.SurnameView()), m.FirstNameView());
    }
    sum += PlaceKeyHash(h, r.index);
  }
  return sum;
}

bool SameSort(const CPlayerOrderStamp& a, const CPlayerOrderStamp& b) {
  return a.column == b.column && a.direction == b.direction && a.sexOrder == b.sexOrder &&
         a.count == b.count;
}

// SortPlayerRows; with keysHash, the sum of every row's PlaceKeyHash is added to it where the
// rows are sorted (true), and not where they are found in order (false).
bool SortRows(CPlayerRows& rows, const CSortColumn& sort, const CSocieta* clubs,
              uint64_t* keysHash) {
  if (rows.size() < 2 || RowsInOrder(rows, sort, clubs)) return false;
  g_sortCount.fetch_add(1, std::memory_order_relaxed);
  // Rows without a member go last.
  const std::vector<CPlayerRow> empty = TakeRowsWithoutMember(rows);
  const int column = sort.GetColumn();
  const int direction = DirectionOf(sort);
  if (IsTextColumn(column))
    SortByTexts(rows, column, direction, clubs, keysHash);
  else
    SortByNumbers(rows, column, direction, sort.GetCounterModulo(4), keysHash);
  rows.insert(rows.end(), empty.begin(), empty.end());
  return true;
}

}  // namespace

void SortPlayerRows(CPlayerRows& rows, const CSortColumn& sort, const CSocieta* clubs) {
  SortRows(rows, sort, clubs, nullptr);
}

bool OrderPlayerRows(CPlayerRows& rows, CPlayerRows earlier, const CSortColumn& sort,
                     const CSocieta* clubs, CPlayerOrderStamp* stamp) {
  // A stamp is made only of rows that all have a member (a sort puts the others last).
  CPlayerOrderStamp made = StampOfSort(sort, rows.size());
  made.known = stamp != nullptr && std::none_of(rows.begin(), rows.end(), [](const CPlayerRow& r) {
                 return r.member == nullptr;
               });
  // Whether made.keys holds the rows' key hashes: taken on the way by the step that reads the keys.
  bool hashed = false;
  bool kept = false;
  std::vector<uint32_t> at;
  if (FindEarlierRows(rows, earlier, at)) {
    if (made.known && stamp->known && SameSort(*stamp, made) &&
        stamp->order == HashOfOrder(earlier)) {
      made.keys = HashOfKeys(rows, made, clubs);
      hashed = true;
      kept = made.keys == stamp->keys;
    }
    if (!kept) {
      kept = IsSortOrder(rows, at, sort, clubs, made.known && !hashed ? &made.keys : nullptr);
      hashed = made.known;
    }
    if (kept) {
      for (size_t k = 0; k < at.size(); ++k) earlier[k] = rows[at[k]];
      rows.swap(earlier);
    }
  }
  const bool sorted =
      !kept && SortRows(rows, sort, clubs, made.known && !hashed ? &made.keys : nullptr);
  if (sorted) hashed = made.known;
  if (stamp == nullptr) return sorted;
  if (made.known && !hashed) made.keys = HashOfKeys(rows, made, clubs);
  made.order = HashOfOrder(rows);
  *stamp = made;
  return sorted;
}

long PlayerRowSortCount() { return g_sortCount.load(std::memory_order_relaxed); }

long PlayerRowOrderCheckCount() { return g_orderCheckCount.load(std::memory_order_relaxed); }

}  // namespace qorn
