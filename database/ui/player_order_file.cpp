#include "database/ui/player_order_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "database/db_compiler.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"

namespace qorn {

namespace {

constexpr char kMagic[8] = {'Q', 'O', 'R', 'N', 'O', 'R', 'D', '\0'};
constexpr size_t kHeaderBytes = 48;

void PutWord(std::string& out, uint32_t v) {
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
}

void PutLong(std::string& out, uint64_t v) {
  PutWord(out, static_cast<uint32_t>(v));
  PutWord(out, static_cast<uint32_t>(v >> 32));
}

uint32_t WordAt(std::string_view in, size_t at) {
  uint32_t v = 0;
  for (int b = 0; b < 4; ++b)
    v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + static_cast<size_t>(b)]))
         << (8 * b);
  return v;
}

uint64_t LongAt(std::string_view in, size_t at) {
  return WordAt(in, at) | static_cast<uint64_t>(WordAt(in, at + 4)) << 32;
}

}  // namespace

bool ReadPlayerOrderFile(const std::string& path, CPlayerRows* earlier, CPlayerOrderStamp* stamp) {
  const int fd = OpenRegularFileForReading(path);
  if (fd < 0) return false;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // Read as it is taken, a block at a time: a start holds no copy of the whole file.
  char block[1 << 16];
  size_t held = 0;
  bool ended = false;
  auto fill = [&](size_t need) {
    while (held < need && !ended) {
      const ssize_t n = ::read(fd, block + held, sizeof block - held);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ended = true;
        break;
      }
      held += static_cast<size_t>(n);
    }
    return held >= need;
  };
  if (!fill(kHeaderBytes)) return false;
  const std::string_view header(block, kHeaderBytes);
  if (std::memcmp(block, kMagic, sizeof kMagic) != 0 || WordAt(header, 8) != kPlayerOrderRules ||
      WordAt(header, 28) != 0)
    return false;
  const uint32_t count = WordAt(header, 24);
  struct stat st;
  if (count > static_cast<uint32_t>(kMaxDbPlayers) || ::fstat(fd, &st) != 0 ||
      static_cast<uint64_t>(st.st_size) != kHeaderBytes + 4 * uint64_t{count})
    return false;
  CPlayerOrderStamp read;
  read.known = true;
  read.column = static_cast<int32_t>(WordAt(header, 12));
  read.direction = static_cast<int32_t>(WordAt(header, 16));
  read.sexOrder = static_cast<int32_t>(WordAt(header, 20));
  read.count = count;
  read.order = LongAt(header, 32);
  read.keys = LongAt(header, 40);
  CPlayerRows rows(count);
  size_t at = kHeaderBytes;  // the next place's bytes in the block
  for (size_t k = 0; k < count; ++k) {
    if (held - at < 4) {
      std::memmove(block, block + at, held - at);
      held -= at;
      at = 0;
      if (!fill(4)) return false;  // the file got shorter while it was read
    }
    rows[k].index = static_cast<int32_t>(WordAt(std::string_view(block + at, 4), 0));
    at += 4;
  }
  if (held != at) return false;
  held = 0;
  if (fill(1)) return false;  // or longer
  earlier->swap(rows);
  *stamp = read;
  return true;
}

bool OrderPlayerRowsKeptInFile(const std::string& path, CPlayerRows& rows, CPlayerRows earlier,
                               const CSortColumn& sort, const CSocieta* clubs,
                               CPlayerOrderStamp* stamp) {
  bool read = false;
  CPlayerOrderStamp inFile;
  if (earlier.empty() && ReadPlayerOrderFile(path, &earlier, &inFile)) {
    read = true;
    *stamp = inFile;
  }
  const bool sorted = OrderPlayerRows(rows, std::move(earlier), sort, clubs, stamp);
  if (sorted || (read && !(*stamp == inFile))) WritePlayerOrderFile(path, rows, *stamp);
  return sorted;
}

bool WritePlayerOrderFile(const std::string& path, const CPlayerRows& rows,
                          const CPlayerOrderStamp& stamp) {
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
  PutWord(out, 0);
  PutLong(out, stamp.order);
  PutLong(out, stamp.keys);
  for (const CPlayerRow& r : rows) {
    if (r.index < 0) return false;
    PutWord(out, static_cast<uint32_t>(r.index));
  }
  return WriteFileAtomic(path, out);
}

}  // namespace qorn
