// Binary streams of the stored records: the abstract stream with its typed little-endian helpers
// and running CRC-32, a plain stdio file, and the document's stream with the keyed chain
// (raw deflate, then the passphrase cipher).
//
// Result convention: 1 (or a positive count) is success, 0 or a negative value failure, as each
// operation states. No failed write is ever reported as success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qorn {

// Which way a stream is moving bytes.
enum StreamMode { kStreamReading = 0, kStreamWriting = 1 };

// Size of the work buffer of every stream: the longest stored string (65535 characters) and its
// terminator always fit.
inline constexpr int kMyFileWorkBufferSize = 65552;
// The longest text WriteString stores; longer texts are cut to this many characters.
inline constexpr int kMyFileMaxStringLength = 65535;
// The longest tag CheckTag and ReadOneOfTags accept.
inline constexpr int kMyFileMaxTagLength = 1023;
// The most chunks, and the most chunk bytes (lengths included), one extension-chunk list may hold.
// The program writes empty lists; a newer writer's additions fit many times over. A longer list
// is taken as damage and fails its record.
inline constexpr int kMaxExtensionChunks = 256;
inline constexpr int64_t kMaxExtensionChunkBytes = int64_t{1} << 20;

// The stream of every stored record.
class CMyFile {
 public:
  // Allocates the work buffer; throws a std::bad_alloc whose text is "bad alloc" on failure.
  CMyFile();
  virtual ~CMyFile();
  CMyFile(const CMyFile&) = delete;
  CMyFile& operator=(const CMyFile&) = delete;

  // Completes pending output. Base: 0 (nothing to do).
  virtual int Flush();
  // Sets the key of the payload that follows. Base: 0 (no key support).
  virtual int SetKey(std::string_view password, const void* salt, int saltLength);
  // Stored bytes of a keyed payload not yet consumed. Base: -1.
  virtual int64_t GetPayloadRemaining() const;
  // Announces the stored size of the payload that follows. Base: 0 (not supported).
  virtual int SetPayloadLength(int64_t length);
  // Moves the position: origin 0 from the start, 1 from the current position, 2 from the end.
  // A negative result is a failure (see each implementation for the success value).
  virtual int64_t Seek(int64_t offset, int origin) = 0;
  // The current position in the file, or -1.
  virtual int64_t Tell() = 0;
  // Bytes waiting at the output side of a filter chain. Base: -1.
  virtual int64_t PendingCount() const;
  // Reads length bytes into buffer (see each implementation for the result).
  virtual int Read(void* buffer, int length) = 0;
  // Writes length bytes (see each implementation for the result).
  virtual int Write(const void* buffer, int length) = 0;
  // Inverts the CRC register (which then holds the CRC-32 of the bytes since ResetCrc); writing:
  // appends it as 4 bytes; reading: reads 4 bytes and compares them with it.
  // 1 when written / equal, 0 otherwise. Base: 0.
  virtual int CrcTrailer();

  // Typed helpers; every multi-byte value is little-endian.
  // Writers return the result of Write (1 when everything was written).
  int WriteInt32(int32_t v);
  int Put(int32_t v) { return WriteInt32(v); }
  int WriteInt16(int32_t v);  // the low 16 bits
  int WriteInt8(int32_t v);   // the low 8 bits
  // Readers return 1 when all bytes were read, else -1 (out unchanged). The signedness of
  // 8- and 16-bit fields is chosen by the reader through the type of out.
  int ReadInt32(int32_t& out) { return ReadLE(out); }
  int ReadInt32(uint32_t& out) { return ReadLE(out); }
  int Get(int32_t& out) { return ReadInt32(out); }
  int Get(uint32_t& out) { return ReadInt32(out); }
  int ReadInt16(int16_t& out) { return ReadLE(out); }
  int ReadInt16(uint16_t& out) { return ReadLE(out); }
  int ReadInt8(int8_t& out) { return ReadLE(out); }
  int ReadInt8(uint8_t& out) { return ReadLE(out); }

  // Stored form: uint16 length n, then the n characters and a NUL. A text longer than 65535
  // characters is stored cut to its first 65535. 1, or -1 when a write fails.
  int WriteString(std::string_view text);
  // Reads a string written by WriteString; a NUL inside the stored text cuts it there.
  // 1, or -1 when the length or the n + 1 bytes cannot be read (out unchanged).
  int ReadString(std::string& out);

  // The tag's characters, no length, no terminator. The result of Write.
  int WriteTag(std::string_view tag);
  // Reads as many bytes as expected has: 1 equal, 0 different, -1 short read.
  // An expected tag longer than 1023 bytes is refused with 0 and nothing is read.
  int CheckTag(std::string_view expected);
  // Reads one tag of the common length of tags: the index of the first matching tag, -1 when
  // none matches, -2 on a short read, -3 when the tags differ in length or are longer than
  // 1023 bytes (nothing read), -4 when the list is empty.
  int ReadOneOfTags(const std::vector<std::string_view>& tags);

  // Ends a record's extension-chunk list: uint16 0. The result of Write.
  int WriteEndMarker();
  // Skips an extension-chunk list (uint16 length L, L bytes, ... , uint16 0): the number of
  // chunks skipped, or -1 when the list is cut short or holds more than kMaxExtensionChunks
  // chunks or kMaxExtensionChunkBytes bytes.
  int ReadExtensionChunks();

  // The next bytes of the stream that it already holds, in place, and how many (none when it
  // holds none): a reader may decode a record from them without a call per field. Valid until the
  // next read. TakeInPlace(n) takes the first n of them (at most InPlaceSize()) as a read would.
  const unsigned char* InPlaceData() const { return rcur_; }
  size_t InPlaceSize() const { return WindowLeft(); }
  void TakeInPlace(size_t n) { rcur_ += n < WindowLeft() ? n : WindowLeft(); }
  // Brings more of the stream's bytes in place, as a read would, until it holds at least n (or
  // its bytes end): InPlaceSize() afterwards. A stream that cannot gives what it holds (base).
  virtual size_t FillInPlace(size_t n);

  // CRC register to 0xFFFFFFFF and byte counter to 0.
  void ResetCrc();
  // The running CRC-32 register (not inverted).
  uint32_t CrcRegister() const {
    SyncCrc();
    return crc_;
  }
  // Bytes that reached the underlying file since the last reset (writing paths only).
  int64_t ByteCount() const { return byteCount_; }

 protected:
  void UpdateCrc(const void* data, int length);
  void AddByteCount(int64_t n) { byteCount_ += n; }
  // The trailer step: the register becomes the CRC-32 of the bytes since the reset.
  void InvertCrc() {
    SyncCrc();
    crc_ = ~crc_;
  }
  // Reads exactly length bytes; true when all arrived. Taken from the read window when it holds
  // them, else through Read.
  bool ReadExact(void* buffer, int length) {
    if (length >= 0 && length <= rend_ - rcur_) {
      if (length > 0) std::memcpy(buffer, rcur_, static_cast<size_t>(length));
      rcur_ += length;
      return true;
    }
    return ReadExactSlow(buffer, length);
  }

  // The read window: stored bytes an implementation has already fetched (a block of the file, the
  // output of its chain), from which the helpers take fields without a call per field. Bytes
  // taken from it enter the CRC in runs (before the window changes and whenever the register is
  // looked at), so the register always equals the CRC of the bytes taken so far.
  // Shows n bytes at p as the window; the previous window must have been released.
  void SetWindow(const unsigned char* p, size_t n) {
    rbase_ = rcur_ = rcrc_ = p;
    rend_ = p + n;
  }
  // Bytes of the window not taken yet, and taken since SetWindow.
  size_t WindowLeft() const { return static_cast<size_t>(rend_ - rcur_); }
  size_t WindowTaken() const { return static_cast<size_t>(rcur_ - rbase_); }
  // Takes up to n bytes of the window into buffer: the number taken.
  size_t TakeFromWindow(void* buffer, size_t n);
  // The same for bytes that stay out of the CRC (a trailer).
  size_t TakeUncounted(void* buffer, size_t n);
  // Ends the window: the bytes taken enter the CRC; returns how many were taken since SetWindow
  // (the rest is left to the implementation, which still holds it).
  size_t ReleaseWindow();
  // Drops what the window still holds without counting it: the number of bytes not taken.
  size_t DropWindowRest() {
    SyncCrc();
    size_t left = WindowLeft();
    rend_ = rcur_;
    return left;
  }

 private:
  template <typename T>
  int ReadLE(T& out) {
    unsigned char b[sizeof(T)];
    if (!ReadExact(b, static_cast<int>(sizeof(T)))) return -1;
    std::make_unsigned_t<T> v = 0;
    for (size_t i = sizeof(T); i-- > 0;) v = static_cast<std::make_unsigned_t<T>>((v << 8) | b[i]);
    out = static_cast<T>(v);
    return 1;
  }
  bool ReadExactSlow(void* buffer, int length);
  // Brings the bytes taken from the window since the last sync into the CRC register.
  void SyncCrc() const;

  unsigned char* work_ = nullptr;  // kMyFileWorkBufferSize bytes
  mutable uint32_t crc_ = 0xFFFFFFFFu;
  int64_t byteCount_ = 0;
  const unsigned char* rbase_ = nullptr;         // start of the window
  const unsigned char* rcur_ = nullptr;          // next byte of the window
  const unsigned char* rend_ = nullptr;          // end of the window
  mutable const unsigned char* rcrc_ = nullptr;  // first byte taken but not yet in the CRC
};

// A plain file of the C run time.
// The C library's seek origin of a stream origin (0 start, 1 current, 2 end), or -1.
inline int SeekWhence(int origin) {
  return origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
}

// Collects the results of a run of writes of a record: Result() is 1 while every write gave 1,
// else 0.
class CWriteCheck {
 public:
  void operator()(int result) {
    if (result != 1) ok_ = false;
  }
  int Result() const { return ok_ ? 1 : 0; }

 private:
  bool ok_ = true;
};

// A stream over a growing byte buffer in memory (a record written to memory and read back).
// Write appends; Read takes from the cursor; Seek and Tell move the cursor. Reads show the bytes
// after the cursor as the read window.
class CMyMemFile : public CMyFile {
 public:
  CMyMemFile() = default;
  explicit CMyMemFile(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}

  const std::vector<unsigned char>& Bytes() const { return bytes_; }
  void Rewind() {
    SyncPos();
    pos_ = 0;
  }

  int64_t Seek(int64_t offset, int origin) override;
  int64_t Tell() override { return static_cast<int64_t>(pos_ + WindowTaken()); }
  int Read(void* buffer, int length) override;
  int Write(const void* buffer, int length) override;

 private:
  // The cursor takes over what was taken from the window, which ends.
  void SyncPos() { pos_ += ReleaseWindow(); }

  std::vector<unsigned char> bytes_;
  size_t pos_ = 0;
};

class CMyCLibFile : public CMyFile {
 public:
  CMyCLibFile();
  ~CMyCLibFile() override;  // closes

  // mode: the C run time's mode text ("rb", "wb", ...); a mode beginning with 'r' starts in
  // reading mode, any other in writing mode. -1 when a file is already open, 1 when opened,
  // 0 when the open fails.
  int Open(const std::string& path, const char* mode);
  // 0 when nothing is open, 1 when closed, -1 when closing failed (pending output lost).
  int Close();
  bool IsOpen() const { return file_ != nullptr; }
  StreamMode Mode() const { return mode_; }

  // Pushes buffered output to the file: 0 on success (or nothing open), -1 when it fails.
  int Flush() override;
  // 0 on success, -1 without a file, for another origin or when the seek fails.
  int64_t Seek(int64_t offset, int origin) override;
  int64_t Tell() override;
  // -1 without a file; otherwise the number of bytes read (CRC updated over them).
  int Read(void* buffer, int length) override;
  // -1 without a file; 1 when all bytes were written, else 0. The CRC and the byte counter are
  // updated over the bytes handed to the file.
  int Write(const void* buffer, int length) override;
  // Writing: appends the trailer and pushes it to the file; 1, or 0 when that fails.
  // Reading: 1 when the next 4 bytes equal the inverted register, else 0.
  int CrcTrailer() override;

 private:
  // Reads are served from blocks of this size.
  static constexpr size_t kReadAheadSize = 65536;
  // Replaces the window by the next block of the file; false at its end or on an error.
  bool Refill();
  // Gives back the bytes read ahead (the file's position becomes the stream's); false when the
  // file cannot be positioned.
  bool DropReadAhead();

  std::FILE* file_ = nullptr;
  StreamMode mode_ = kStreamWriting;
  std::vector<unsigned char> readAhead_;
};

// A seekable file under a CMyMFCFile. Not owned by the stream.
class CFileObject {
 public:
  virtual ~CFileObject() = default;
  // Reads up to length bytes: the number read (0 at the end of the file), or -1 on an error.
  virtual int64_t Read(void* buffer, size_t length) = 0;
  // Writes all length bytes; false on an error.
  virtual bool Write(const void* buffer, size_t length) = 0;
  // origin 0 from the start, 1 from the current position, 2 from the end: the new position,
  // or -1 (also for another origin).
  virtual int64_t Seek(int64_t offset, int origin) = 0;
  // The current position, or -1.
  virtual int64_t Tell() = 0;
};

// A CFileObject over a POSIX file descriptor, unbuffered: a write error shows at once.
// To save atomically, open the AtomicFile's TemporaryPath() here with O_WRONLY, write, Close,
// then Commit the AtomicFile (its fsync covers what was written through this descriptor).
class CFdFile : public CFileObject {
 public:
  CFdFile() = default;
  // Uses fd; owned: closed by Close and the destructor.
  explicit CFdFile(int fd, bool owned = false) : fd_(fd), owned_(owned) {}
  ~CFdFile() override;
  CFdFile(const CFdFile&) = delete;
  CFdFile& operator=(const CFdFile&) = delete;

  // open(2) with flags (O_CLOEXEC added) and mode; the descriptor is owned. False when a
  // descriptor is already in use or the open fails (errno tells why).
  bool Open(const std::string& path, int flags, int mode = 0666);
  // Opens a file someone named for reading, only when it is a regular file (a folder, a FIFO, a
  // socket or a device is refused, and opening one never waits: platform/regular_file.h). False
  // with errno and *reason, when given, the Italian reason that follows the file's name.
  bool OpenRegularForReading(const std::string& path, std::string* reason = nullptr);
  // Closes an owned descriptor, forgets a borrowed one. False when close fails.
  bool Close();
  int Descriptor() const { return fd_; }

  int64_t Read(void* buffer, size_t length) override;
  bool Write(const void* buffer, size_t length) override;
  int64_t Seek(int64_t offset, int origin) override;
  int64_t Tell() override;

 private:
  int fd_ = -1;
  bool owned_ = false;
};

// The document's stream: plain header bytes, then a payload that passes through deflate
// compression and the passphrase cipher once a key is set. Transfers to and from the file are
// made in blocks of kMyMFCFileBlockSize bytes.
//
// Reading: the fields of the payload are taken by the helpers straight from the chain's output
// (the read window), which is fed block by block as reads run short.
//
// Failures: Write returns 0 when the file refuses bytes and -1 when memory runs out; after a
// failed file write every later Write, Flush and CrcTrailer fails. Read raises CStoredDataError
// ("Rilevata imprevista fine del file", or the cipher or decompression library's text) when the
// payload is damaged or ends early, and when a keyed payload inflates to more than
// StoredBodyLimit() bytes; the chain is then dropped and later reads fail the same way.
class CMyMFCFile : public CMyFile {
 public:
  static constexpr int kBlockSize = 65553;
  class Chain;  // the filter chain (defined with the implementation)

  CMyMFCFile();
  CMyMFCFile(CFileObject* file, StreamMode mode);
  ~CMyMFCFile() override;

  // The file the stream works on (not owned); set before use.
  void SetFile(CFileObject* file) { file_ = file; }
  CFileObject* File() const { return file_; }
  void SetMode(StreamMode mode) { mode_ = mode; }
  StreamMode Mode() const { return mode_; }
  // True once a write to the file has failed.
  bool WriteFailed() const { return writeFailed_; }

  // Writing: ends the current chain's message and moves all its output to the file: the number
  // of bytes moved (0 without a chain), or -1 when a write fails. The next Write starts a plain
  // chain. Reading: 0, nothing done. Output left in a chain at destruction is dropped.
  int Flush() override;
  // Derives the 24-byte passphrase (PBKDF2-HMAC-SHA-256 of the password bytes with the salt,
  // 200 iterations). Writing: flushes the current chain (-1 when that fails), then compresses and
  // enciphers what follows. Reading: what follows the payload length is deciphered and inflated.
  // 1, or -1 when the chain cannot be built.
  int SetKey(std::string_view password, const void* salt, int saltLength) override;
  // Stored bytes of the payload not yet fed to the chain; -1 when no length was set.
  int64_t GetPayloadRemaining() const override;
  // Announces the stored size of the payload (-1: plain again). 1, or 0 for a length below -1.
  int SetPayloadLength(int64_t length) override;
  // The new position, or -1 (no file, another origin, or the seek failed). Writing: output
  // waiting at the chain's output is first moved to the file at the current position (the chain
  // itself goes on), so that bytes written before a seek land where they were written; -1 when
  // that write fails.
  int64_t Seek(int64_t offset, int origin) override;
  int64_t Tell() override;
  // Bytes waiting at the chain's output; -2 without a chain.
  int64_t PendingCount() const override;
  // length 0: 1. Plain mode (no payload length): up to length bytes straight from the file, their
  // number (-1 without a file or on a read error). Payload mode: length, or -1 when memory runs
  // out; an early end or a damaged payload raises CStoredDataError.
  int Read(void* buffer, int length) override;
  // length 0: 1 at once (CRC and file unchanged). Otherwise the CRC runs over the bytes, they go
  // into the chain (a plain chain when there is none), and while more than 65552 bytes wait at
  // its output a block of 65553 is moved to the file and counted. 1 when every block moved was
  // written; 0 when a write to the file failed; -1 without a file or when memory runs out.
  int Write(const void* buffer, int length) override;
  // Writing: Flush, then the inverted register as 4 bytes straight to the file (not counted);
  // 1, or 0 when a write fails. Reading: needs a payload length; feeds any payload bytes not yet
  // consumed to the chain, then reads 4 bytes straight from the file: 1 when they equal the
  // inverted register, else 0.
  int CrcTrailer() override;
  // Payload mode: feeds the chain until n bytes wait in place or the payload is used up; a
  // damaged payload raises CStoredDataError as Read does. Plain mode: what the window holds.
  size_t FillInPlace(size_t n) override;

 private:
  bool EnsureTransfer();
  // Moves blocks of the chain's output to the file while more than `keep` bytes wait.
  // Returns the bytes moved, or -1 on a failed write.
  int64_t MoveOutput(int64_t keep);
  // Reads the next block of the payload into the transfer buffer.
  void ReadBlock();
  // Feeds stored bytes to the chain until `want` bytes wait at its output or the payload is used
  // up; signals the end of the message once the payload is used up.
  void FeedUntil(int64_t want);
  [[noreturn]] void FailRead(const std::string& text, bool fromLibrary);
  // Ends the read window over the chain's output: what was taken of it leaves the chain.
  void ReleaseChainWindow();
  // Payload mode: ends the window, feeds the chain until `want` bytes wait at its output (or the
  // payload is used up) and shows its output as the window; false when memory runs out.
  bool FeedWindow(size_t want);

  CFileObject* file_ = nullptr;
  StreamMode mode_ = kStreamReading;
  std::unique_ptr<Chain> chain_;
  std::vector<unsigned char> transfer_;  // kBlockSize bytes once used
  size_t transferPos_ = 0;               // reading: stored bytes of the block not yet fed
  size_t transferEnd_ = 0;
  int64_t payloadLength_ = -1;
  int64_t payloadRemaining_ = -1;
  bool endSignalled_ = false;
  bool writeFailed_ = false;
  bool readFailed_ = false;
  std::string readFailure_;
  bool readFailureFromLibrary_ = false;
};

}  // namespace qorn
