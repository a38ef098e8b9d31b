// The document's stream: blocks to and from the file, the plain chain and the keyed chain.

#include <cryptopp/default.h>
#include <cryptopp/filters.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "model/model_state.h"
#include "model/my_file.h"
#include "model/stored_data_error.h"
#include "platform/regular_file.h"

namespace qorn {

// ---------------------------------------------------------------------------------------------
// CFdFile

CFdFile::~CFdFile() { Close(); }

bool CFdFile::Open(const std::string& path, int flags, int mode) {
  if (fd_ >= 0) {
    errno = EBUSY;
    return false;
  }
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) return false;
  fd_ = fd;
  owned_ = true;
  return true;
}

bool CFdFile::OpenRegularForReading(const std::string& path, std::string* reason) {
  if (fd_ >= 0) {
    errno = EBUSY;
    return false;
  }
  const int fd = OpenRegularFileForReading(path, reason);
  if (fd < 0) return false;
  fd_ = fd;
  owned_ = true;
  return true;
}

bool CFdFile::Close() {
  if (fd_ < 0) return true;
  int fd = fd_;
  bool owned = owned_;
  fd_ = -1;
  owned_ = false;
  return !owned || ::close(fd) == 0;
}

int64_t CFdFile::Read(void* buffer, size_t length) {
  if (fd_ < 0) return -1;
  unsigned char* p = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  while (done < length) {
    ssize_t n = ::read(fd_, p + done, length - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

bool CFdFile::Write(const void* buffer, size_t length) {
  if (fd_ < 0) return false;
  const unsigned char* p = static_cast<const unsigned char*>(buffer);
  while (length > 0) {
    ssize_t n = ::write(fd_, p, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    p += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

int64_t CFdFile::Seek(int64_t offset, int origin) {
  if (fd_ < 0) return -1;
  const int whence = SeekWhence(origin);
  if (whence < 0) return -1;
  off_t pos = ::lseek(fd_, static_cast<off_t>(offset), whence);
  return pos < 0 ? -1 : static_cast<int64_t>(pos);
}

int64_t CFdFile::Tell() {
  if (fd_ < 0) return -1;
  off_t pos = ::lseek(fd_, 0, SEEK_CUR);
  return pos < 0 ? -1 : static_cast<int64_t>(pos);
}

// ---------------------------------------------------------------------------------------------
// Filter chains

namespace {

constexpr int kPassphraseLength = 24;
constexpr unsigned kKeyIterations = 200;
constexpr int kDeflateLevel = 6;
constexpr int kDeflateWindowLog = 15;
// Small writes are gathered before they enter the compressor.
constexpr size_t kStageSize = 32768;
// Stored bytes enter the reading chain in slices of this size.
constexpr size_t kFeedSlice = 4096;

// A growing byte buffer consumed from the front. Room is made without clearing it: the bytes
// taken are dropped by moving the rest to the front when that is cheap, else the buffer grows.
class ByteBuffer {
 public:
  void Append(const unsigned char* p, size_t n) {
    if (n == 0) return;
    std::memcpy(Reserve(n), p, n);
    tail_ += n;
  }
  // Room for n more bytes at the end, filled by the caller and kept with Commit.
  unsigned char* Reserve(size_t n) {
    if (head_ == tail_) head_ = tail_ = 0;
    if (capacity_ - tail_ < n) {
      const size_t size = Size();
      if (head_ >= size && capacity_ - size >= n) {
        std::memmove(data_.get(), data_.get() + head_, size);
      } else {
        const size_t capacity = std::max(capacity_ * 2, size + n);
        auto grown = std::make_unique_for_overwrite<unsigned char[]>(capacity);
        if (size > 0) std::memcpy(grown.get(), data_.get() + head_, size);
        data_ = std::move(grown);
        capacity_ = capacity;
      }
      head_ = 0;
      tail_ = size;
    }
    return data_.get() + tail_;
  }
  // Keeps n bytes of the room Reserve made.
  void Commit(size_t n) { tail_ += n; }
  // The bytes waiting, in place (valid until the buffer next changes).
  const unsigned char* Data() const { return data_.get() + head_; }
  void Skip(size_t n) {
    head_ += std::min(n, Size());
    if (head_ == tail_) head_ = tail_ = 0;
  }
  size_t Size() const { return tail_ - head_; }
  void Clear() { head_ = tail_ = 0; }
  size_t Take(unsigned char* p, size_t n) {
    n = std::min(n, Size());
    if (n > 0) std::memcpy(p, data_.get() + head_, n);
    Skip(n);
    return n;
  }

 private:
  std::unique_ptr<unsigned char[]> data_;
  size_t capacity_ = 0;
  size_t head_ = 0;
  size_t tail_ = 0;
};

// The end of a Crypto++ chain: collects the bytes that leave it.
class BufferSink : public CryptoPP::Bufferless<CryptoPP::Sink> {
 public:
  explicit BufferSink(ByteBuffer* out) : out_(out) {}
  size_t Put2(const CryptoPP::byte* in, size_t length, int, bool) override {
    out_->Append(in, length);
    return 0;
  }

 private:
  ByteBuffer* out_;
};

}  // namespace

class CMyMFCFile::Chain {
 public:
  explicit Chain(size_t feedSlice) : feedSlice_(feedSlice) {}
  virtual ~Chain() = default;
  // Stored bytes are put into a reading chain in slices of this size.
  size_t FeedSlice() const { return feedSlice_; }
  // Puts bytes in; true when the output may have grown.
  virtual bool Put(const unsigned char* p, size_t n) = 0;
  // Signals the end of the message.
  virtual void End() = 0;
  // Bytes waiting at the output.
  int64_t Pending() const { return static_cast<int64_t>(out_.Size()); }
  size_t Get(unsigned char* p, size_t n) { return out_.Take(p, n); }
  void Discard() { out_.Clear(); }
  // The output waiting, in place, and the end of its first n bytes' use.
  const unsigned char* Output() const { return out_.Data(); }
  void Skip(size_t n) { out_.Skip(n); }

 protected:
  ByteBuffer out_;

 private:
  size_t feedSlice_;
};

namespace {

// Bytes leave as they came.
class PassChain : public CMyMFCFile::Chain {
 public:
  PassChain() : Chain(CMyMFCFile::kBlockSize) {}
  bool Put(const unsigned char* p, size_t n) override {
    out_.Append(p, n);
    return true;
  }
  void End() override {}
};

// The end of the keyed reading chain: zlib's raw inflate (no header, window 2^15), into the
// output. It reads what both deflaters (zlib's and the Crypto++ one) write, and answers damage
// as the Crypto++ inflater does: its exception texts, an end of the message inside the
// compressed data as an unexpected end (a message without any byte is empty and fine), and the
// bytes that follow the end of the compressed data passed on as they are. More output than
// `limit` bytes is taken as damage.
class InflateSink : public CryptoPP::Bufferless<CryptoPP::Sink> {
 public:
  InflateSink(ByteBuffer* out, int64_t limit) : out_(out), limit_(limit) {
    std::memset(&z_, 0, sizeof z_);
    if (inflateInit2(&z_, -kDeflateWindowLog) != Z_OK) throw std::bad_alloc();
  }
  ~InflateSink() override { inflateEnd(&z_); }
  InflateSink(const InflateSink&) = delete;
  InflateSink& operator=(const InflateSink&) = delete;

  size_t Put2(const CryptoPP::byte* in, size_t length, int messageEnd, bool) override {
    if (length > 0) seen_ = true;
    if (ended_) {
      Pass(in, length);
    } else if (length > 0) {
      Inflate(in, length);
    }
    if (messageEnd != 0 && seen_ && !ended_) {
      throw CryptoPP::Exception(CryptoPP::Exception::INVALID_DATA_FORMAT,
                                "Inflator: unexpected end of compressed block");
    }
    return 0;
  }

 private:
  static constexpr size_t kOutStep = 65536;

  void Pass(const unsigned char* p, size_t n) {
    Count(n);
    out_->Append(p, n);
  }
  void Count(size_t n) {
    produced_ += static_cast<int64_t>(n);
    if (produced_ > limit_) throw CStoredDataError(kPayloadTooLargeText);
  }
  void Inflate(const unsigned char* p, size_t n) {
    z_.next_in = const_cast<Bytef*>(p);
    z_.avail_in = static_cast<uInt>(n);
    for (;;) {
      unsigned char* room = out_->Reserve(kOutStep);
      z_.next_out = room;
      z_.avail_out = static_cast<uInt>(kOutStep);
      const int rc = inflate(&z_, Z_NO_FLUSH);
      const size_t made = kOutStep - z_.avail_out;
      out_->Commit(made);
      Count(made);
      if (rc == Z_STREAM_END) {
        ended_ = true;
        const size_t rest = z_.avail_in;
        if (rest > 0) Pass(z_.next_in, rest);
        return;
      }
      if (rc == Z_MEM_ERROR) throw std::bad_alloc();
      if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_STREAM_ERROR) {
        const bool distance = z_.msg != nullptr && std::strstr(z_.msg, "distance") != nullptr &&
                              std::strstr(z_.msg, "distances set") == nullptr;
        throw CryptoPP::Exception(
            CryptoPP::Exception::INVALID_DATA_FORMAT,
            distance ? "Inflator: error in bit distance" : "Inflator: error in compressed block");
      }
      // Z_OK, or Z_BUF_ERROR when no progress is possible without more input.
      if (z_.avail_in == 0 && z_.avail_out != 0) return;
      if (rc == Z_BUF_ERROR && made == 0) return;
    }
  }

  ByteBuffer* out_;
  int64_t limit_;
  int64_t produced_ = 0;
  z_stream z_;
  bool seen_ = false;
  bool ended_ = false;
};

// The keyed reading chain: the passphrase cipher, then the raw inflate, into the output.
class DecipherInflateChain : public CMyMFCFile::Chain {
 public:
  DecipherInflateChain(const unsigned char* passphrase, size_t length, int64_t limit)
      : Chain(kFeedSlice),
        head_(std::make_unique<CryptoPP::LegacyDecryptor>(passphrase, length,
                                                          new InflateSink(&out_, limit), true)) {}

  bool Put(const unsigned char* p, size_t n) override {
    head_->Put(p, n);
    return true;
  }
  void End() override { head_->MessageEnd(); }

 private:
  std::unique_ptr<CryptoPP::LegacyDecryptor> head_;
};

// The keyed writing chain: raw deflate (zlib, level 6, window 2^15, no header), then the
// passphrase cipher. zlib stores a block as it is when compressing it would not help.
class DeflateCipherChain : public CMyMFCFile::Chain {
 public:
  DeflateCipherChain(const unsigned char* passphrase, size_t length)
      : Chain(kFeedSlice),
        cipher_(std::make_unique<CryptoPP::LegacyEncryptor>(passphrase, length,
                                                            new BufferSink(&out_))) {
    zout_.resize(kStageSize * 2);
    stage_.reserve(kStageSize);
    std::memset(&z_, 0, sizeof z_);
    if (deflateInit2(&z_, kDeflateLevel, Z_DEFLATED, -kDeflateWindowLog, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
      throw std::bad_alloc();
    }
    ready_ = true;
  }
  ~DeflateCipherChain() override {
    if (ready_) deflateEnd(&z_);
  }

  bool Put(const unsigned char* p, size_t n) override {
    if (stage_.size() + n < kStageSize) {
      stage_.insert(stage_.end(), p, p + n);
      return false;
    }
    if (!stage_.empty()) {
      Deflate(stage_.data(), stage_.size(), Z_NO_FLUSH);
      stage_.clear();
    }
    if (n >= kStageSize) {
      Deflate(p, n, Z_NO_FLUSH);
    } else {
      stage_.insert(stage_.end(), p, p + n);
    }
    return true;
  }

  void End() override {
    Deflate(stage_.data(), stage_.size(), Z_FINISH);
    stage_.clear();
    cipher_->MessageEnd();
  }

 private:
  void Deflate(const unsigned char* p, size_t n, int flush) {
    z_.next_in = const_cast<Bytef*>(p);
    z_.avail_in = static_cast<uInt>(n);
    for (;;) {
      z_.next_out = zout_.data();
      z_.avail_out = static_cast<uInt>(zout_.size());
      int rc = deflate(&z_, flush);
      if (rc == Z_STREAM_ERROR) throw std::runtime_error("deflate");
      size_t produced = zout_.size() - z_.avail_out;
      if (produced > 0) cipher_->Put(zout_.data(), produced);
      if (flush == Z_FINISH ? rc == Z_STREAM_END : (z_.avail_in == 0 && z_.avail_out != 0)) break;
    }
  }

  std::unique_ptr<CryptoPP::LegacyEncryptor> cipher_;
  z_stream z_;
  bool ready_ = false;
  std::vector<unsigned char> zout_;
  std::vector<unsigned char> stage_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// CMyMFCFile

CMyMFCFile::CMyMFCFile() = default;

CMyMFCFile::CMyMFCFile(CFileObject* file, StreamMode mode) : file_(file), mode_(mode) {}

CMyMFCFile::~CMyMFCFile() = default;

bool CMyMFCFile::EnsureTransfer() {
  if (!transfer_.empty()) return true;
  try {
    transfer_.resize(kBlockSize);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

int64_t CMyMFCFile::MoveOutput(int64_t keep) {
  int64_t moved = 0;
  while (chain_->Pending() > keep) {
    size_t n = chain_->Get(transfer_.data(), transfer_.size());
    if (!file_->Write(transfer_.data(), n)) {
      writeFailed_ = true;
      return -1;
    }
    AddByteCount(static_cast<int64_t>(n));
    moved += static_cast<int64_t>(n);
  }
  return moved;
}

int CMyMFCFile::Flush() {
  if (!chain_ || mode_ != kStreamWriting) return 0;
  if (writeFailed_ || file_ == nullptr || !EnsureTransfer()) {
    chain_.reset();
    return -1;
  }
  int64_t moved;
  try {
    chain_->End();
    moved = MoveOutput(0);
  } catch (const std::exception&) {
    moved = -1;
  }
  chain_.reset();
  if (moved < 0) return -1;
  return static_cast<int>(std::min<int64_t>(moved, 0x7FFFFFFF));
}

int CMyMFCFile::SetKey(std::string_view password, const void* salt, int saltLength) {
  static const unsigned char kNone = 0;
  const unsigned char* passwordBytes =
      password.empty() ? &kNone : reinterpret_cast<const unsigned char*>(password.data());
  bool haveSalt = salt != nullptr && saltLength > 0;
  const unsigned char* saltBytes = haveSalt ? static_cast<const unsigned char*>(salt) : &kNone;
  size_t saltSize = haveSalt ? static_cast<size_t>(saltLength) : 0;

  unsigned char passphrase[kPassphraseLength];
  CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256>().DeriveKey(passphrase, sizeof passphrase, 0,
                                                            passwordBytes, password.size(),
                                                            saltBytes, saltSize, kKeyIterations);
  int result = 1;
  try {
    if (mode_ == kStreamWriting) {
      // What was written before the key reaches the file unchanged.
      if (chain_ && Flush() < 0) {
        result = -1;
      } else {
        chain_ = std::make_unique<DeflateCipherChain>(passphrase, sizeof passphrase);
      }
    } else {
      ReleaseChainWindow();
      chain_.reset();
      chain_ =
          std::make_unique<DecipherInflateChain>(passphrase, sizeof passphrase, StoredBodyLimit());
      endSignalled_ = false;
      transferPos_ = transferEnd_ = 0;
      readFailed_ = false;
      readFailure_.clear();
    }
  } catch (const std::bad_alloc&) {
    chain_.reset();
    result = -1;
  }
  CryptoPP::SecureWipeBuffer(passphrase, sizeof passphrase);
  return result;
}

int64_t CMyMFCFile::GetPayloadRemaining() const {
  return payloadLength_ < 0 ? -1 : payloadRemaining_;
}

int CMyMFCFile::SetPayloadLength(int64_t length) {
  if (length < -1) return 0;
  ReleaseChainWindow();
  payloadLength_ = length;
  payloadRemaining_ = length;
  endSignalled_ = false;
  transferPos_ = transferEnd_ = 0;
  return 1;
}

int64_t CMyMFCFile::Seek(int64_t offset, int origin) {
  if (file_ == nullptr || origin < 0 || origin > 2) return -1;
  // Output waiting at the chain belongs where it was written, not where the seek goes.
  if (mode_ == kStreamWriting && chain_ && chain_->Pending() > 0) {
    if (writeFailed_ || !EnsureTransfer()) return -1;
    try {
      if (MoveOutput(0) < 0) return -1;
    } catch (const std::exception&) {
      return -1;
    }
  }
  return file_->Seek(offset, origin);
}

int64_t CMyMFCFile::Tell() { return file_ == nullptr ? -1 : file_->Tell(); }

int64_t CMyMFCFile::PendingCount() const {
  return chain_ ? chain_->Pending() - static_cast<int64_t>(WindowTaken()) : -2;
}

void CMyMFCFile::ReleaseChainWindow() {
  const size_t taken = ReleaseWindow();
  if (chain_ && taken > 0) chain_->Skip(taken);
}

void CMyMFCFile::FailRead(const std::string& text, bool fromLibrary) {
  // Nothing of the broken chain is kept: later reads fail the same way.
  ReleaseChainWindow();
  chain_.reset();
  readFailed_ = true;
  readFailure_ = text;
  readFailureFromLibrary_ = fromLibrary;
  throw CStoredDataError(text, fromLibrary);
}

void CMyMFCFile::ReadBlock() {
  size_t block = static_cast<size_t>(std::min<int64_t>(payloadRemaining_, kBlockSize));
  int64_t got = file_->Read(transfer_.data(), block);
  // The block is counted off even when the file ends early: the end then shows as too little
  // output (or as the cipher's or the decompressor's complaint at the end of the message). A file
  // that ends (or fails) inside the payload has nothing more to give: the payload is used up.
  payloadRemaining_ -= static_cast<int64_t>(block);
  if (got < static_cast<int64_t>(block)) payloadRemaining_ = 0;
  transferPos_ = 0;
  transferEnd_ = got > 0 ? static_cast<size_t>(got) : 0;
}

void CMyMFCFile::FeedUntil(int64_t want) {
  while (chain_->Pending() < want) {
    if (transferPos_ < transferEnd_) {
      // Keyed data is fed in slices, so that highly compressed data never piles up far beyond
      // what is asked.
      size_t n = std::min(chain_->FeedSlice(), transferEnd_ - transferPos_);
      size_t at = transferPos_;
      transferPos_ += n;
      chain_->Put(transfer_.data() + at, n);
    } else if (payloadRemaining_ > 0) {
      ReadBlock();
    } else {
      break;
    }
  }
  if (payloadRemaining_ == 0 && transferPos_ == transferEnd_ && !endSignalled_) {
    endSignalled_ = true;
    chain_->End();
  }
}

int CMyMFCFile::Read(void* buffer, int length) {
  if (length == 0) return 1;
  if (length < 0 || file_ == nullptr) return -1;
  if (payloadLength_ < 0) {
    int64_t got = file_->Read(buffer, static_cast<size_t>(length));
    if (got < 0) return -1;
    UpdateCrc(buffer, static_cast<int>(got));
    return static_cast<int>(got);
  }
  // The fields of a record are taken from the window (the chain's output in place) by the
  // helpers; a read gets here when the window runs short. What was taken of it goes, and the chain
  // is fed as a read of the whole length would feed it.
  if (!FeedWindow(static_cast<size_t>(length))) return -1;
  if (chain_->Pending() < length) FailRead(kUnexpectedEndText, false);
  TakeFromWindow(buffer, static_cast<size_t>(length));
  return length;
}

size_t CMyMFCFile::FillInPlace(size_t n) {
  if (n <= InPlaceSize() || payloadLength_ < 0 || file_ == nullptr) return InPlaceSize();
  return FeedWindow(n) ? InPlaceSize() : 0;
}

bool CMyMFCFile::FeedWindow(size_t want) {
  ReleaseChainWindow();
  if (readFailed_) throw CStoredDataError(readFailure_, readFailureFromLibrary_);
  if (!EnsureTransfer()) return false;
  try {
    if (!chain_) chain_ = std::make_unique<PassChain>();
    FeedUntil(static_cast<int64_t>(want));
  } catch (const CryptoPP::Exception& e) {
    FailRead(e.what(), true);
  } catch (const CStoredDataError& e) {
    FailRead(e.what(), e.FromLibrary());
  } catch (const std::bad_alloc&) {
    return false;
  }
  SetWindow(chain_->Output(), static_cast<size_t>(chain_->Pending()));
  return true;
}

int CMyMFCFile::Write(const void* buffer, int length) {
  if (length == 0) return 1;
  if (length < 0 || file_ == nullptr) return -1;
  if (writeFailed_) return 0;
  if (!EnsureTransfer()) return -1;
  ReleaseChainWindow();
  try {
    if (!chain_) chain_ = std::make_unique<PassChain>();
    UpdateCrc(buffer, length);
    if (chain_->Put(static_cast<const unsigned char*>(buffer), static_cast<size_t>(length)) &&
        chain_->Pending() > kBlockSize - 1) {
      if (MoveOutput(kBlockSize - 1) < 0) return 0;
    }
  } catch (const std::exception&) {
    return -1;
  }
  return 1;
}

int CMyMFCFile::CrcTrailer() {
  unsigned char b[4];
  if (mode_ == kStreamWriting) {
    if (file_ == nullptr || Flush() < 0 || writeFailed_) return 0;
    InvertCrc();
    uint32_t value = CrcRegister();
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(value >> (8 * i));
    if (!file_->Write(b, 4)) {
      writeFailed_ = true;
      return 0;
    }
    return 1;
  }
  ReleaseChainWindow();
  if (file_ == nullptr || payloadLength_ < 0 || readFailed_) return 0;
  if (!endSignalled_) {
    // The body may end before the last stored bytes were needed: feed them (their output is
    // dropped), so that the trailer is read from where it stands.
    if (!EnsureTransfer()) return 0;
    try {
      if (!chain_) chain_ = std::make_unique<PassChain>();
      while (!endSignalled_) {
        chain_->Discard();
        FeedUntil(chain_->Pending() + 1);
      }
      chain_->Discard();
    } catch (const std::exception&) {
      chain_.reset();
      readFailed_ = true;
      readFailure_ = kUnexpectedEndText;
      readFailureFromLibrary_ = false;
      return 0;
    }
  }
  InvertCrc();
  if (file_->Read(b, 4) != 4) return 0;
  uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) stored |= static_cast<uint32_t>(b[i]) << (8 * i);
  return stored == CrcRegister() ? 1 : 0;
}

}  // namespace qorn
