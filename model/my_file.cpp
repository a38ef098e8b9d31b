/*
 * Reads and writes little-endian numbers, strings and tags over a byte stream while keeping a
 * running CRC. The base class builds these on the Read and Write of a derived stream: one over a C
 * library file with read-ahead, one over bytes in memory. Reads are served first from a window of
 * bytes at hand, where rcur_ is the next byte to take and rcrc_ the first not yet in the CRC. The
 * CRC thus lags behind the reading, and SyncCrc must catch it up before the window goes or other
 * bytes are counted.
 */
#include "model/my_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/crc32.h"

namespace qorn {

namespace {

// The allocation failure of the work buffer, with the program's text.
class CBadAlloc : public std::bad_alloc {
 public:
  const char* what() const noexcept override { return "bad alloc"; }
};

void StoreLE(unsigned char* p, uint32_t v, int bytes) {
  // The lowest byte goes first: 0x1234 in two bytes is stored as 34 12.
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t LoadLE(const unsigned char* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CMyFile

CMyFile::CMyFile() {
  work_ = new (std::nothrow) unsigned char[kMyFileWorkBufferSize];
  if (work_ == nullptr) throw CBadAlloc();
}

CMyFile::~CMyFile() { delete[] work_; }

int CMyFile::Flush() { return 0; }

int CMyFile::SetKey(std::string_view, const void*, int) { return 0; }

size_t CMyFile::FillInPlace(size_t) { return InPlaceSize(); }

int64_t CMyFile::GetPayloadRemaining() const { return -1; }

int CMyFile::SetPayloadLength(int64_t) { return 0; }

int64_t CMyFile::PendingCount() const { return -1; }

int CMyFile::CrcTrailer() { return 0; }

void CMyFile::UpdateCrc(const void* data, int length) {
  // Bytes taken from the window before these come first.
  SyncCrc();
  if (length > 0) crc_ = Crc32Update(crc_, data, length);
}

void CMyFile::SyncCrc() const {
  // A whole stretch of small reads is counted in one call, since taking from the window only moves
  // rcur_.
  if (rcur_ > rcrc_) crc_ = Crc32Update(crc_, rcrc_, static_cast<int>(rcur_ - rcrc_));
  rcrc_ = rcur_;
}

void CMyFile::ResetCrc() {
  // What was taken before the reset does not count.
  rcrc_ = rcur_;
  crc_ = 0xFFFFFFFFu;
  byteCount_ = 0;
}

size_t CMyFile::TakeFromWindow(void* buffer, size_t n) {
  n = std::min(n, WindowLeft());
  if (n > 0) std::memcpy(buffer, rcur_, n);
  rcur_ += n;
  return n;
}

// Counts what was taken before, then moves rcrc_ past the new bytes so that they never reach the
// CRC.
size_t CMyFile::TakeUncounted(void* buffer, size_t n) {
  SyncCrc();
  n = TakeFromWindow(buffer, n);
  rcrc_ = rcur_;
  return n;
}

size_t CMyFile::ReleaseWindow() {
  // Must come before the pointers are cleared, or bytes taken but not yet counted would be lost to
  // the CRC.
  SyncCrc();
  const size_t taken = static_cast<size_t>(rcur_ - rbase_);
  rbase_ = rcur_ = rend_ = nullptr;
  rcrc_ = nullptr;
  return taken;
}

bool CMyFile::ReadExactSlow(void* buffer, int length) {
  if (length == 0) return true;
  if (length < 0) return false;
  // A short read counts as failure, though the bytes it did get are consumed.
  return Read(buffer, length) == length;
}

int CMyFile::WriteInt32(int32_t v) {
  unsigned char b[4];
  StoreLE(b, static_cast<uint32_t>(v), 4);
  return Write(b, 4);
}

int CMyFile::WriteInt16(int32_t v) {
  unsigned char b[2];
  StoreLE(b, static_cast<uint32_t>(v), 2);
  return Write(b, 2);
}

int CMyFile::WriteInt8(int32_t v) {
  unsigned char b = static_cast<unsigned char>(v);
  return Write(&b, 1);
}

// The text AB is stored as 02 00 41 42 00: length, characters, terminator. The length does not
// include the terminator.
int CMyFile::WriteString(std::string_view text) {
  // A longer text would have its length stored modulo 65536: cut it instead.
  size_t n = text.size() < static_cast<size_t>(kMyFileMaxStringLength)
                 ? text.size()
                 : static_cast<size_t>(kMyFileMaxStringLength);
  if (WriteInt16(static_cast<int32_t>(n)) != 1) return -1;
  // The characters and the terminator go out in one write.
  std::memcpy(work_, text.data(), n);
  work_[n] = 0;
  if (Write(work_, static_cast<int>(n + 1)) != 1) return -1;
  return 1;
}

int CMyFile::ReadString(std::string& out) {
  uint16_t n;
  if (ReadInt16(n) != 1) return -1;
  if (WindowLeft() >= static_cast<size_t>(n) + 1) {
    // Straight from the window: the text ends at its first NUL or after n characters.
    const char* p = reinterpret_cast<const char*>(rcur_);
    out.assign(p, strnlen(p, n));
    // Skips the full stored length and the terminator, even when a NUL ended the text earlier, so
    // the next read starts in the right place.
    rcur_ += n + 1;
    return 1;
  }
  // n + 1 can reach 65536, which the work buffer has to hold.
  if (!ReadExact(work_, n + 1)) return -1;
  // Overwrites the stored terminator, so the strlen below ends within n characters whatever that
  // byte was.
  work_[n] = 0;
  out.assign(reinterpret_cast<const char*>(work_),
             std::strlen(reinterpret_cast<const char*>(work_)));
  return 1;
}

int CMyFile::WriteTag(std::string_view tag) {
  if (tag.size() > 0x7FFFFFFFu) return -1;
  return Write(tag.data(), static_cast<int>(tag.size()));
}

// An expected tag that is too long gives 0 with nothing read; a mismatch also gives 0, but its
// bytes are consumed.
int CMyFile::CheckTag(std::string_view expected) {
  if (expected.size() > static_cast<size_t>(kMyFileMaxTagLength)) return 0;
  int n = static_cast<int>(expected.size());
  if (!ReadExact(work_, n)) return -1;
  return std::memcmp(work_, expected.data(), expected.size()) == 0 ? 1 : 0;
}

// Gives the index of the first tag that matches, or -1 for no match, -2 for a short read, -3 for
// tags of unequal or excessive length and -4 for an empty list. The last two are found before
// reading, so the stream has not moved.
int CMyFile::ReadOneOfTags(const std::vector<std::string_view>& tags) {
  if (tags.empty()) return -4;
  size_t n = tags[0].size();
  for (const std::string_view& tag : tags) {
    if (tag.size() != n) return -3;
  }
  if (n > static_cast<size_t>(kMyFileMaxTagLength)) return -3;
  if (!ReadExact(work_, static_cast<int>(n))) return -2;
  for (size_t i = 0; i < tags.size(); ++i) {
    if (std::memcmp(work_, tags[i].data(), n) == 0) return static_cast<int>(i);
  }
  return -1;
}

int CMyFile::WriteEndMarker() { return WriteInt16(0); }

// Skips chunks up to the zero length that WriteEndMarker writes. Lengths 3, 10 and 0 give a count
// of 2 and 17 bytes towards the limit.
int CMyFile::ReadExtensionChunks() {
  int count = 0;
  int64_t bytes = 0;
  for (;;) {
    uint16_t length;
    if (ReadInt16(length) != 1) return -1;
    if (length == 0) return count;
    // A list beyond what any writer makes is damage: refused before its bytes are read.
    ++count;
    bytes += 2 + static_cast<int64_t>(length);
    if (count > kMaxExtensionChunks || bytes > kMaxExtensionChunkBytes) return -1;
    if (WindowLeft() >= length) {
      // The skipped bytes still enter the CRC, as rcrc_ stays behind until the next sync.
      rcur_ += length;
    } else if (!ReadExact(work_, length)) {
      return -1;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// CMyCLibFile

CMyCLibFile::CMyCLibFile() = default;

CMyCLibFile::~CMyCLibFile() { Close(); }

int CMyCLibFile::Open(const std::string& path, const char* mode) {
  if (file_ != nullptr) return -1;
  file_ = std::fopen(path.c_str(), mode);
  if (file_ == nullptr) return 0;
  // A file opened for reading starts in reading mode, so that a trailer check before any read
  // (an empty body) reads rather than writes.
  mode_ = mode != nullptr && mode[0] == 'r' ? kStreamReading : kStreamWriting;
  return 1;
}

int CMyCLibFile::Close() {
  if (file_ == nullptr) return 0;
  ReleaseWindow();
  // Buffered output may fail only now, so the result matters to a writer; the handle is gone
  // either way.
  int rc = std::fclose(file_);
  file_ = nullptr;
  return rc == 0 ? 1 : -1;
}

int CMyCLibFile::Flush() {
  if (file_ == nullptr) return 0;
  return std::fflush(file_) == 0 ? 0 : -1;
}

bool CMyCLibFile::DropReadAhead() {
  // The file goes back to the first byte not taken yet.
  const size_t left = DropWindowRest();
  ReleaseWindow();
  return left == 0 || fseeko(file_, -static_cast<off_t>(left), SEEK_CUR) == 0;
}

int64_t CMyCLibFile::Seek(int64_t offset, int origin) {
  if (file_ == nullptr) return -1;
  const int whence = SeekWhence(origin);
  if (whence < 0) return -1;
  // Without this a seek relative to the current position would count from the end of the
  // read-ahead.
  if (!DropReadAhead()) return -1;
  return fseeko(file_, static_cast<off_t>(offset), whence) == 0 ? 0 : -1;
}

int64_t CMyCLibFile::Tell() {
  if (file_ == nullptr) return -1;
  const off_t at = ftello(file_);
  // With the file at 1000 and 70 bytes still in the window, the reader stands at 930.
  return at < 0 ? -1 : static_cast<int64_t>(at) - static_cast<int64_t>(WindowLeft());
}

bool CMyCLibFile::Refill() {
  // Drops whatever the window still holds, so call this only once it is used up.
  ReleaseWindow();
  if (readAhead_.empty()) readAhead_.resize(kReadAheadSize);
  const size_t got = std::fread(readAhead_.data(), 1, readAhead_.size(), file_);
  if (got == 0) return false;
  SetWindow(readAhead_.data(), got);
  return true;
}

int CMyCLibFile::Read(void* buffer, int length) {
  if (file_ == nullptr || length < 0) return -1;
  if (mode_ != kStreamReading) {
    // Switching from output to input needs a positioning call in between.
    if (std::fflush(file_) != 0) return -1;
    mode_ = kStreamReading;
  }
  if (length == 0) return 0;
  auto* out = static_cast<unsigned char*>(buffer);
  size_t want = static_cast<size_t>(length);
  size_t got = TakeFromWindow(out, want);
  if (got == want) return length;
  if (want - got >= kReadAheadSize) {
    // A large read goes straight into the caller's buffer.
    ReleaseWindow();
    const size_t n = std::fread(out + got, 1, want - got, file_);
    UpdateCrc(out + got, static_cast<int>(n));
    return static_cast<int>(got + n);
  }
  // One refill is enough, since less than kReadAheadSize is still wanted; a short count then means
  // the end of the file or an error.
  if (Refill()) got += TakeFromWindow(out + got, want - got);
  return static_cast<int>(got);
}

int CMyCLibFile::Write(const void* buffer, int length) {
  if (file_ == nullptr || length < 0) return -1;
  if (mode_ != kStreamWriting) {
    // The C library wants a positioning call between input and output. DropReadAhead makes none
    // when no bytes are left over, hence the fseek.
    if (!DropReadAhead() || std::fseek(file_, 0, SEEK_CUR) != 0) return 0;
    mode_ = kStreamWriting;
  }
  if (length == 0) return 1;
  UpdateCrc(buffer, length);
  size_t put = std::fwrite(buffer, 1, static_cast<size_t>(length), file_);
  AddByteCount(static_cast<int64_t>(put));
  return put == static_cast<size_t>(length) && !std::ferror(file_) ? 1 : 0;
}

int CMyCLibFile::CrcTrailer() {
  // Changes the register itself, so call CrcTrailer once per body and ResetCrc before the next.
  InvertCrc();
  uint32_t value = CrcRegister();
  unsigned char b[4];
  if (mode_ == kStreamWriting) {
    if (file_ == nullptr) return 0;
    StoreLE(b, value, 4);
    // Written past Write, so the trailer enters neither the CRC nor the byte count.
    if (std::fwrite(b, 1, 4, file_) != 4) return 0;
    return std::fflush(file_) == 0 ? 1 : 0;
  }
  if (file_ == nullptr) return 0;
  // The trailer's bytes stay out of the register.
  const size_t have = TakeUncounted(b, 4);
  // The window may end inside the trailer: with 3 bytes there, the last one comes from the file.
  if (have < 4 && std::fread(b + have, 1, 4 - have, file_) != 4 - have) return 0;
  return LoadLE(b, 4) == value ? 1 : 0;
}

// ---- CMyMemFile ----

int64_t CMyMemFile::Seek(int64_t offset, int origin) {
  SyncPos();
  const int64_t base = origin == 0   ? 0
                       : origin == 1 ? static_cast<int64_t>(pos_)
                       : origin == 2 ? static_cast<int64_t>(bytes_.size())
                                     : -1;
  // From a base of 10, an offset of -10 is accepted and -11 refused. A position beyond the end is
  // allowed, and Read then gives 0 bytes.
  if (base < 0 || offset < -base) return -1;
  pos_ = static_cast<size_t>(base + offset);
  return 0;
}

int CMyMemFile::Read(void* buffer, int length) {
  SyncPos();
  if (length < 0 || (length > 0 && buffer == nullptr)) return -1;
  const size_t left = pos_ < bytes_.size() ? bytes_.size() - pos_ : 0;
  const size_t n = std::min(left, static_cast<size_t>(length));
  if (n > 0) std::memcpy(buffer, bytes_.data() + pos_, n);
  pos_ += n;
  UpdateCrc(buffer, static_cast<int>(n));
  // The helpers take what follows straight from the bytes.
  if (pos_ < bytes_.size()) SetWindow(bytes_.data() + pos_, bytes_.size() - pos_);
  return static_cast<int>(n);
}

int CMyMemFile::Write(const void* buffer, int length) {
  SyncPos();
  if (length < 0 || (length > 0 && buffer == nullptr)) return -1;
  if (length == 0) return 1;
  const auto* p = static_cast<const unsigned char*>(buffer);
  // Appends at the end wherever pos_ stands. The insert may move the storage, so no window may be
  // used across it.
  bytes_.insert(bytes_.end(), p, p + length);
  UpdateCrc(buffer, length);
  AddByteCount(length);
  return 1;
}

}  // namespace qorn
