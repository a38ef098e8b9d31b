/*
 * Keeps the sorted order of the player rows in a small binary file, so that the first fill of the
 * list can start from the order of an earlier session. OrderPlayerRowsKeptInFile reads the file,
 * passes its order and stamp to OrderPlayerRows, and writes the file again when the result
 * differs. The reader and the writer share one layout of fixed offsets and must change together.
 */
#include "database/ui/player_order_file.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "database/db_compiler.h"
#include "platform/atomic_file.h"

namespace qorn {

namespace {

constexpr char kMagic[8] = {'Q', 'O', 'R', 'N', 'O', 'R', 'D', '\0'};
// Eight bytes of magic, six 4-byte words from offset 8, two 8-byte values at 32 and 40; the row
// indexes follow from 48.
constexpr size_t kHeaderBytes = 48;

void PutWord(std::string& out, uint32_t v) {
  // Lowest byte first whatever the machine's byte order: 0x01020304 is written as 04 03 02 01.
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
}

void PutLong(std::string& out, uint64_t v) {
  PutWord(out, static_cast<uint32_t>(v));
  PutWord(out, static_cast<uint32_t>(v >> 32));
}

// The caller must have checked that four bytes exist at this offset. The cast to unsigned char
// stops a byte such as 0x80 from being sign-extended over the higher bits.
uint32_t WordAt(std::string_view in, size_t at) {
  uint32_t v = 0;
  for (int b = 0; b < 4; ++b)
    v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + static_cast<size_t>(b)]))
         << (8 * b);
  return v;
}

uint64_t LongAt(std::string_view in, size_t at) {
  // The upper word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return WordAt(in, at) | static_cast<uint64_t>(WordAt(in, at + 4)) << 32;
}

}  // namespace

bool ReadPlayerOrderFile(const std::string& path, CPlayerRows* earlier, CPlayerOrderStamp* stamp) {
  constexpr size_t kMostBytes = kHeaderBytes + 4 * static_cast<size_t>(kMaxDbPlayers);
  std::string in;
  if (!ReadWholeFile(path, &in, kMostBytes)) return false;
  // The size test comes first because the reads after it rely on a complete header.
  if (in.size() < kHeaderBytes || std::memcmp(in.data(), kMagic, sizeof kMagic) != 0 ||
      WordAt(in, 8) != kPlayerOrderRules || WordAt(in, 28) != 0)
    return false;
  const uint32_t count = WordAt(in, 24);
  // The size must match exactly, so a cut or extended file is refused: 3 rows need 48 + 12 = 60
  // bytes.
  if (count > static_cast<uint32_t>(kMaxDbPlayers) || in.size() != kHeaderBytes + 4 * size_t{count})
    return false;
  CPlayerOrderStamp read;
  read.known = true;
  read.column = static_cast<int32_t>(WordAt(in, 12));
  read.direction = static_cast<int32_t>(WordAt(in, 16));
  read.sexOrder = static_cast<int32_t>(WordAt(in, 20));
  read.count = count;
  read.order = LongAt(in, 32);
  read.keys = LongAt(in, 40);
  CPlayerRows rows(count);
  for (size_t k = 0; k < count; ++k)
    rows[k].index = static_cast<int32_t>(WordAt(in, kHeaderBytes + 4 * k));
  // The outputs change only here, after the last check, so a false return leaves both as they
  // were.
  earlier->swap(rows);
  *stamp = read;
  return true;
}

bool OrderPlayerRowsKeptInFile(const std::string& path, CPlayerRows& rows, CPlayerRows earlier,
                               const CSortColumn& sort, const CSocieta* clubs,
                               CPlayerOrderStamp* stamp) {
  // Only the start's fill (nothing shown before) reads and writes the file: a refill during the
  // session (a command, the open of a meeting with players of its own) leaves it to the next start.
  if (!earlier.empty()) return OrderPlayerRows(rows, std::move(earlier), sort, clubs, stamp);
  CPlayerOrderStamp inFile;
  const bool read = ReadPlayerOrderFile(path, &earlier, &inFile);
  // Without a readable file the caller's own stamp goes on to OrderPlayerRows.
  if (read) *stamp = inFile;
  const bool sorted = OrderPlayerRows(rows, std::move(earlier), sort, clubs, stamp);
  // An unchanged order with an equal stamp needs no write. A failed write is ignored, as the rows
  // in memory are already in order.
  if (sorted || (read && !(*stamp == inFile))) WritePlayerOrderFile(path, rows, *stamp);
  return sorted;
}

bool WritePlayerOrderFile(const std::string& path, const CPlayerRows& rows,
                          const CPlayerOrderStamp& stamp) {
  // An order without a known stamp, or with a stamp for another number of rows, is not worth
  // keeping.
  if (!stamp.known || stamp.count != rows.size() ||
      rows.size() > static_cast<size_t>(kMaxDbPlayers))
    return false;
  std::string out(kMagic, sizeof kMagic);
  out.reserve(kHeaderBytes + 4 * rows.size());
  PutWord(out, kPlayerOrderRules);
  PutWord(out, static_cast<uint32_t>(stamp.column));
  PutWord(out, static_cast<uint32_t>(stamp.direction));
  PutWord(out, static_cast<uint32_t>(stamp.sexOrder));
  PutWord(out, static_cast<uint32_t>(rows.size()));
  // The reader requires this word to be 0; it also brings the two 8-byte values to offset 32.
  PutWord(out, 0);
  PutLong(out, stamp.order);
  PutLong(out, stamp.keys);
  for (const CPlayerRow& r : rows) {
    if (r.index < 0) return false;
    PutWord(out, static_cast<uint32_t>(r.index));
  }
  // Nothing touches the disk before this call, so a refusal above leaves the existing file in
  // place.
  return WriteFileAtomic(path, out);
}

}  // namespace qorn
