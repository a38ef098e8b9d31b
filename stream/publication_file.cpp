#include "stream/publication_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "foundation/crc32.h"
#include "foundation/logger.h"
#include "foundation/sha.h"
#include "platform/atomic_file.h"
#include "stream/stream_types.h"

namespace qorn {

namespace {

constexpr int kDeflateLevel = 6;
constexpr int kDeflateWindowLog = 15;
constexpr size_t kInflateChunk = 64 * 1024;

std::atomic<int> g_failingWrite{0};

void Sha1Of(const uint8_t* data, size_t size, unsigned char digest[20]) {
  Sha1Context ctx;
  Sha1Init(&ctx);
  Sha1Update(&ctx, data, static_cast<unsigned>(size));
  Sha1Final(digest, &ctx);
}

// The inflate state of a thread's reads, kept from one read to the next as the deflate state of
// the writes is (below): a fresh state and its output room are new pages each time.
// inflateReset gives the same output as a new state.
class ReusedInflater {
 public:
  ReusedInflater() { ready_ = inflateInit2(&z_, -kDeflateWindowLog) == Z_OK; }
  ~ReusedInflater() {
    if (ready_) inflateEnd(&z_);
  }
  ReusedInflater(const ReusedInflater&) = delete;
  ReusedInflater& operator=(const ReusedInflater&) = delete;

  // The state, reset for a new stream; null when zlib could not set it up.
  z_stream* Start() {
    if (!ready_ || inflateReset(&z_) != Z_OK) return nullptr;
    return &z_;
  }
  // Room for kInflateChunk bytes of output, not cleared.
  uint8_t* Chunk() {
    if (chunk_ == nullptr) chunk_.reset(new uint8_t[kInflateChunk]);
    return chunk_.get();
  }

 private:
  z_stream z_{};
  bool ready_ = false;
  std::unique_ptr<uint8_t[]> chunk_;
};

// Raw inflate in one pass over the whole buffer, at most kMaxInflatedPublication bytes out.
std::vector<uint8_t> RawInflate(const uint8_t* data, size_t size) {
  thread_local ReusedInflater inflater;
  z_stream* z = inflater.Start();
  if (z == nullptr) throw std::bad_alloc();
  std::vector<uint8_t> out;
  uint8_t* chunk = inflater.Chunk();
  z->next_in = const_cast<Bytef*>(data);
  z->avail_in = static_cast<uInt>(size);
  for (;;) {
    z->next_out = chunk;
    z->avail_out = static_cast<uInt>(kInflateChunk);
    const int rc = inflate(z, Z_FINISH);
    const size_t produced = kInflateChunk - z->avail_out;
    if (produced > kMaxInflatedPublication - out.size()) {
      throw CStreamException("inflated stream too large");
    }
    out.insert(out.end(), chunk, chunk + produced);
    if (rc == Z_STREAM_END) break;
    const bool pending = rc == Z_OK || rc == Z_BUF_ERROR;
    if (pending && z->avail_out == 0) continue;  // more output to come
    throw CStreamException(pending ? "truncated compressed stream" : "invalid compressed stream");
  }
  return out;
}

void PutWord(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t Word(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Where the reader takes the file's bytes from: Read fills count bytes, or fails when fewer are
// left (they are taken all the same).
class FileSource {
 public:
  explicit FileSource(std::FILE* file) : file_(file) {}
  bool Read(void* out, size_t count) { return std::fread(out, 1, count, file_) == count; }

 private:
  std::FILE* file_;
};

// The whole file read beforehand: no stream buffer to make, no copies through it.
class MemorySource {
 public:
  explicit MemorySource(const std::string& bytes)
      : at_(reinterpret_cast<const uint8_t*>(bytes.data())), left_(bytes.size()) {}
  bool Read(void* out, size_t count) {
    const size_t taken = std::min(count, left_);
    if (taken > 0) std::memcpy(out, at_, taken);
    at_ += taken;
    left_ -= taken;
    return taken == count;
  }

 private:
  const uint8_t* at_;
  size_t left_;
};

template <typename Source>
bool ReadWord(Source& source, uint32_t* value) {
  uint8_t bytes[4];
  if (!source.Read(bytes, 4)) return false;
  *value = Word(bytes);
  return true;
}

struct WritePiece {
  const void* data;
  size_t size;
};
constexpr int kWritePieces = 8;

// A scratch file written in place (O_NOFOLLOW: a link put in its place is not followed), its
// pieces handed to the system in one call.
class ScratchFile {
 public:
  ~ScratchFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  // An empty file is written as it is, not truncated: on ext4 a truncation marks the file to be
  // flushed to the disk when it is closed (its blocks allocated and written, to be freed and
  // discarded a moment later when the file is removed).
  bool Open(const std::string& path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) return Failed(errno);
    struct stat st;
    if (::fstat(fd_, &st) != 0 || (st.st_size > 0 && ::ftruncate(fd_, 0) != 0)) {
      const int err = errno;
      ::close(std::exchange(fd_, -1));
      return Failed(err);
    }
    return true;
  }
  // Writes every piece (retrying short writes): 0, or the 1-based number of the piece that
  // could not be written.
  int WriteAll(const WritePiece (&pieces)[kWritePieces]) {
    iovec vector[kWritePieces];
    for (int i = 0; i < kWritePieces; ++i) {
      vector[i].iov_base = const_cast<void*>(pieces[i].data);
      vector[i].iov_len = pieces[i].size;
    }
    int first = 0;  // the first piece not yet written whole
    while (first < kWritePieces) {
      if (vector[first].iov_len == 0) {
        ++first;
        continue;
      }
      const ssize_t n = ::writev(fd_, vector + first, kWritePieces - first);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        Failed(n < 0 ? errno : EIO);
        return first + 1;
      }
      size_t done = static_cast<size_t>(n);
      while (first < kWritePieces && done >= vector[first].iov_len) {
        done -= vector[first].iov_len;
        ++first;
      }
      if (first < kWritePieces) {
        vector[first].iov_base = static_cast<uint8_t*>(vector[first].iov_base) + done;
        vector[first].iov_len -= done;
      }
    }
    return 0;
  }
  bool Commit() {
    const int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0 || Failed(errno);
  }
  std::string Error() const { return std::strerror(errorNumber_); }
  // The system's error number of the step that failed.
  int ErrorNumber() const { return errorNumber_; }

 private:
  bool Failed(int err) {
    errorNumber_ = err;
    return false;
  }

  int fd_ = -1;
  int errorNumber_ = 0;
};

std::string WriteErrorText(int piece) { return "buffer write error #" + std::to_string(piece); }

// Writes the pieces of the file into the file object (an AtomicFile or a ScratchFile).
template <typename File>
int WritePieces(File& file, const std::string& path, const WritePiece (&pieces)[kWritePieces],
                std::string& error, PublicationFileFailure* failure) {
  // The file's own failure (none for an injected one), kept for the caller before the file goes.
  auto fileFailed = [&file, failure](int result) {
    if (failure != nullptr) {
      failure->errorNumber = file.ErrorNumber();
      if constexpr (std::is_same_v<File, AtomicFile>) failure->text = file.Error();
    }
    return result;
  };
  if (!file.Open(path)) {
    error = "cannot open file for writing";
    return fileFailed(kPubWriteOpenError);
  }
  const int injected = g_failingWrite.load();
  if constexpr (std::is_same_v<File, ScratchFile>) {
    const int failed = injected >= 1 && injected <= kWritePieces ? injected : file.WriteAll(pieces);
    if (failed != 0) {
      error = WriteErrorText(failed);
      return fileFailed(kPubWriteWriteError);
    }
  } else {
    for (int i = 0; i < kWritePieces; ++i) {
      if (injected == i + 1 || !file.Write(pieces[i].data, pieces[i].size)) {
        const int result = fileFailed(kPubWriteWriteError);
        file.Abort();
        error = WriteErrorText(i + 1);
        return result;
      }
    }
  }
  if (!file.Commit()) {
    error = "cannot save file: " + file.Error();
    return fileFailed(kPubWriteWriteError);
  }
  return kPubWriteOk;
}

// The tree's nodes encode their fields (step 3 of the writer): 1, or the writer's code and text.
int EncodeTree(CStreamObj* root, std::string& error) {
  const StreamHeader context{kStreamVersionCurrent, 0};
  try {
    root->Refresh(&context);
  } catch (const CStreamException& e) {
    error = e.GetMessage();
    return kPubWriteEncodeError;
  } catch (...) {
    error = "unknown exception #1";
    return kPubWriteNoTree;
  }
  return kPubWriteOk;
}

// The file's compressed payload of the tree, refused when the reader would refuse it: a larger
// payload makes a file nobody can read.
int MakePayload(CStreamObj* root, std::vector<uint8_t>& payload, std::string& error) {
  std::string payloadError;
  if (SerializeAndCompressBranch(root, payload, payloadError) < 1) {
    error = payloadError.empty() ? std::string("cannot build payload") : payloadError;
    return kPubWritePayloadError;
  }
  if (payload.size() > kMaxPublicationPayload) {
    error = "payload too large";
    return kPubWritePayloadError;
  }
  return kPubWriteOk;
}

// Steps 3 to 6 of the writer over a tree that exists.
int WriteTree(CStreamObj* root, const std::string& path, std::string& error, PublicationWrite how,
              PublicationFileFailure* failure) {
  const int encoded = EncodeTree(root, error);
  if (encoded < 1) return encoded;
  std::vector<uint8_t> payload;
  if (const int made = MakePayload(root, payload, error); made != kPubWriteOk) return made;

  uint8_t words[4][4];
  PutWord(words[0], kSmanTag);
  PutWord(words[1], kStreamVersionCurrent);
  PutWord(words[2], 0);
  PutWord(words[3], static_cast<uint32_t>(payload.size()));
  uint8_t crc[4];
  PutWord(crc, Crc32(payload.data(), static_cast<int>(payload.size())));
  const uint8_t closing[4] = {0, 0, 0, 0};
  const WritePiece pieces[kWritePieces] = {{kPublicationMagic, kPublicationMagicLength},
                                           {words[0], 4},
                                           {words[1], 4},
                                           {words[2], 4},
                                           {words[3], 4},
                                           {crc, 4},
                                           {payload.data(), payload.size()},
                                           {closing, 4}};
  if (how == PublicationWrite::kScratch) {
    ScratchFile file;
    return WritePieces(file, path, pieces, error, failure);
  }
  AtomicFile file;
  return WritePieces(file, path, pieces, error, failure);
}

}  // namespace

void SetPublicationWriteFaultForTesting(int failingWrite) { g_failingWrite.store(failingWrite); }

namespace {

// The deflate state of a thread's writes, kept from one write to the next: a publication file is
// written again and again while a meeting is published, and a fresh state is a quarter of a
// megabyte of new pages to fault in each time. deflateReset gives the same stream as a new state.
class ReusedDeflater {
 public:
  ReusedDeflater() {
    ready_ = deflateInit2(&z_, kDeflateLevel, Z_DEFLATED, -kDeflateWindowLog, 8,
                          Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~ReusedDeflater() {
    if (ready_) deflateEnd(&z_);
  }
  ReusedDeflater(const ReusedDeflater&) = delete;
  ReusedDeflater& operator=(const ReusedDeflater&) = delete;

  // The state, reset for a new stream; null when zlib could not set it up.
  z_stream* Start() {
    if (!ready_ || deflateReset(&z_) != Z_OK) return nullptr;
    return &z_;
  }
  // Room for the compressed bytes, kept between writes up to a size worth keeping.
  uint8_t* Output(size_t size) {
    if (size > outputSize_) {
      output_.reset(new uint8_t[size]);  // not cleared: only the pages deflate writes are touched
      outputSize_ = size;
    }
    return output_.get();
  }
  void Done() {
    if (outputSize_ > kKeptOutput) {
      output_.reset();
      outputSize_ = 0;
    }
  }

 private:
  static constexpr size_t kKeptOutput = size_t{1} << 20;
  z_stream z_{};
  bool ready_ = false;
  std::unique_ptr<uint8_t[]> output_;
  size_t outputSize_ = 0;
};

}  // namespace

int SerializeAndCompressBranch(const CStreamObj* root, std::vector<uint8_t>& out,
                               std::string& error) {
  error.clear();
  out.clear();
  if (root == nullptr) return 0;
  thread_local ReusedDeflater deflater;
  try {
    z_stream* z = deflater.Start();
    if (z == nullptr) throw std::runtime_error("deflate initialisation failed");
    // The branch's bytes go into deflate piece by piece as they are made: no copy of the whole
    // branch is held. The compressed stream is the same, byte for byte, as deflating the whole
    // buffer in one call: with no flush asked for, deflate decides only on full look-ahead.
    const uLong bound = deflateBound(z, static_cast<uLong>(SerializedBranchSize(root)));
    uint8_t* compressed = deflater.Output(bound);
    z->next_out = compressed;
    z->avail_out = static_cast<uInt>(bound);
    SerializeBranchInPieces(root, [z](const uint8_t* piece, size_t size) {
      z->next_in = const_cast<Bytef*>(piece);
      z->avail_in = static_cast<uInt>(size);
      if (deflate(z, Z_NO_FLUSH) != Z_OK || z->avail_in != 0) {
        throw std::runtime_error("deflate failed");
      }
    });
    z->next_in = nullptr;
    z->avail_in = 0;
    if (deflate(z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate failed");
    const size_t produced = bound - z->avail_out;
    // Reversed, then the digest of the reversed bytes.
    out.resize(produced + kPublicationDigestLength);
    std::reverse_copy(compressed, compressed + produced, out.begin());
    deflater.Done();
    Sha1Of(out.data(), produced, out.data() + produced);
    return 1;
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "unknown exception in SerializeAndCompressBranch";
  }
  deflater.Done();
  out.clear();
  return -12;
}

std::unique_ptr<CStreamObj> DecompressAndDeserializeBranch(const std::vector<uint8_t>& payload,
                                                           const StreamHeader* context,
                                                           std::string& error) {
  error.clear();
  try {
    if (payload.size() < kPublicationDigestLength) throw CStreamException("buffer too small");
    const size_t m = payload.size() - kPublicationDigestLength;
    unsigned char digest[kPublicationDigestLength];
    Sha1Of(payload.data(), m, digest);
    if (std::memcmp(digest, payload.data() + m, kPublicationDigestLength) != 0) {
      throw CStreamException("integrity check failed");
    }
    std::vector<uint8_t> compressed(payload.rend() - static_cast<ptrdiff_t>(m),
                                    payload.rend());  // reversed back
    const std::vector<uint8_t> tree = RawInflate(compressed.data(), compressed.size());
    compressed.clear();
    compressed.shrink_to_fit();
    return DeserializeBranch(tree, context, error);
  } catch (const CStreamException& e) {
    error = e.GetMessage();
  } catch (...) {
    error = "unknown exception";
  }
  return nullptr;
}

namespace {

// The nodes of a branch, the root included (iteratively: a tree handed in may be deep).
int CountBranchNodes(const CStreamObj* root) {
  int count = 0;
  std::vector<const CStreamObj*> pending;
  if (root != nullptr) pending.push_back(root);
  while (!pending.empty()) {
    const CStreamObj* node = pending.back();
    pending.pop_back();
    ++count;
    for (const CStreamObj* child : node->GetChildren()) {
      if (child != nullptr) pending.push_back(child);
    }
  }
  return count;
}

}  // namespace

namespace {

// Runs step over a tree that exists (a null root is "cannot create stream"), deletes the tree and
// checks that no node is left alive: the writer's result, or -1 "sumrefs error".
template <typename Step>
int RunOnTree(std::unique_ptr<CStreamObj> root, std::string& error, const Step& step) {
  error.clear();
  // The leak check counts only this tree's nodes: a tree held elsewhere in the process (a site
  // being rendered, a file read back) is not this writer's leak.
  const int others = SumStreamObjCounters() - CountBranchNodes(root.get());
  int result;
  if (root == nullptr) {
    error = "cannot create stream";
    result = kPubWriteNoTree;
  } else {
    result = step(root.get());
  }
  root.reset();
  if (SumStreamObjCounters() != others) {
    error = "sumrefs error";
    result = kPubWriteEncodeError;
  }
  return result;
}

// The same with the builder run first: a CStreamException it throws gives -1 with its message, any
// other exception 0 with "unknown exception #1".
template <typename Step>
int RunOnBuiltTree(const std::function<std::unique_ptr<CStreamObj>()>& build, std::string& error,
                   const Step& step) {
  error.clear();
  const int others = SumStreamObjCounters();
  std::unique_ptr<CStreamObj> root;
  int failed = 1;
  try {
    root = build();
  } catch (const CStreamException& e) {
    error = e.GetMessage();
    failed = kPubWriteEncodeError;
  } catch (...) {
    error = "unknown exception #1";
    failed = kPubWriteNoTree;
  }
  if (failed < 1) {
    root.reset();
    if (SumStreamObjCounters() != others) {
      error = "sumrefs error";
      return kPubWriteEncodeError;
    }
    return failed;
  }
  const int result = RunOnTree(std::move(root), error, step);
  // A node the building made outside the tree it handed over is a leak as well.
  if (result >= 1 && SumStreamObjCounters() != others) {
    error = "sumrefs error";
    return kPubWriteEncodeError;
  }
  return result;
}

// The bytes of an encoded tree as the payload holds them before compression, checked against
// the file's limit as the writer checks its payload (-4): the deflated size is measured only when
// the bytes could deflate to more than the limit.
int KeepTreeBytes(CStreamObj* root, std::vector<uint8_t>& bytes, std::string& error) {
  const int encoded = EncodeTree(root, error);
  if (encoded < 1) return encoded;
  try {
    SerializeBranch(root, bytes);
  } catch (const std::exception& e) {
    error = e.what();
    return kPubWritePayloadError;
  } catch (...) {
    error = "unknown exception in SerializeAndCompressBranch";
    return kPubWritePayloadError;
  }
  if (compressBound(static_cast<uLong>(bytes.size())) + kPublicationDigestLength <=
      kMaxPublicationPayload) {
    return kPubWriteOk;
  }
  std::vector<uint8_t> payload;
  return MakePayload(root, payload, error);
}

}  // namespace

int WritePublicationFile(std::unique_ptr<CStreamObj> root, const std::string& path,
                         std::string& error, PublicationWrite how,
                         PublicationFileFailure* failure) {
  if (failure != nullptr) *failure = {};
  return RunOnTree(std::move(root), error,
                   [&](CStreamObj* tree) { return WriteTree(tree, path, error, how, failure); });
}

int WritePublicationFile(const std::function<std::unique_ptr<CStreamObj>()>& build,
                         const std::string& path, std::string& error, PublicationWrite how,
                         PublicationFileFailure* failure) {
  if (failure != nullptr) *failure = {};
  return RunOnBuiltTree(
      build, error, [&](CStreamObj* tree) { return WriteTree(tree, path, error, how, failure); });
}

int EncodePublicationTree(const std::function<std::unique_ptr<CStreamObj>()>& build,
                          std::vector<uint8_t>& bytes, std::string& error) {
  bytes.clear();
  const int result = RunOnBuiltTree(
      build, error, [&](CStreamObj* tree) { return KeepTreeBytes(tree, bytes, error); });
  if (result < 1) {
    bytes.clear();
    bytes.shrink_to_fit();
  }
  return result;
}

int DecodePublicationTree(const std::vector<uint8_t>& bytes, std::unique_ptr<CStreamObj>& tree,
                          std::string& error) {
  error.clear();
  if (bytes.empty()) return kPubReadEmptyPayload;
  tree.reset();
  if (bytes.size() > kMaxInflatedPublication) {
    error = "inflated stream too large";
    return kPubReadBadPayload;
  }
  const StreamHeader context{kStreamVersionCurrent, 0};
  std::unique_ptr<CStreamObj> root = DeserializeBranch(bytes, &context, error);
  if (root == nullptr) return kPubReadBadPayload;
  tree = std::move(root);
  return kPubReadOk;
}

namespace {

// The block after its "SMAN" tag.
template <typename Source>
int ReadSmanBlockFrom(Source& source, std::unique_ptr<CStreamObj>& tree, std::string& error,
                      CLogInterface* log) {
  uint32_t version = 0;
  uint32_t reserved = 0;
  uint32_t length = 0;
  uint32_t crc = 0;
  if (!ReadWord(source, &version)) return kPubReadShortVersion;
  if (!ReadWord(source, &reserved)) return kPubReadShortReserved;
  if (!ReadWord(source, &length)) return kPubReadShortLength;
  if (!ReadWord(source, &crc)) return kPubReadShortCrc;
  if (length > kMaxPublicationPayload) return kPubReadTooLong;
  if (length == 0) return kPubReadEmptyPayload;
  std::vector<uint8_t> payload(length);
  if (!source.Read(payload.data(), length)) return kPubReadShortPayload;
  if (Crc32(payload.data(), static_cast<int>(length)) != crc) return kPubReadBadCrc;
  if (version < kStreamVersionOldestRead) {
    StreamDiagnostic("Protocol version %08x no longer supported, publishing refused\n", version);
    return kPubReadOldVersion;
  }
  if (log != nullptr) log->Log(kLogTrace, "SMANBlock version detected: %08x", version);
  tree.reset();
  const StreamHeader context{version, reserved};
  std::unique_ptr<CStreamObj> root = DecompressAndDeserializeBranch(payload, &context, error);
  if (root == nullptr) return kPubReadBadPayload;
  tree = std::move(root);
  return kPubReadOk;
}

// The file after it was opened: the magic, then tags up to the end.
template <typename Source>
int ReadBlocks(Source& source, std::unique_ptr<CStreamObj>& tree, std::string& error,
               CLogInterface* log) {
  char magic[kPublicationMagicLength];
  if (!source.Read(magic, sizeof magic) ||
      std::memcmp(magic, kPublicationMagic, sizeof magic) != 0) {
    return kPubReadBadMagic;
  }
  int result = kPubReadNoBlock;
  bool blockSeen = false;
  uint32_t tag = 0;
  while (ReadWord(source, &tag)) {
    if (tag == 0) continue;
    if (tag != kSmanTag) return kPubReadUnknownTag;
    if (blockSeen) return kPubReadSecondBlock;
    blockSeen = true;
    result = ReadSmanBlockFrom(source, tree, error, log);
  }
  return result;
}

// The largest file read whole before it is parsed: any file of one block of the largest payload
// the reader takes. A larger one (zero words may follow the block without end) is read as a
// stream.
constexpr size_t kMaxFileReadWhole = kMaxPublicationPayload + 64 * 1024;

}  // namespace

int ReadSmanBlock(std::FILE* file, std::unique_ptr<CStreamObj>& tree, std::string& error,
                  CLogInterface* log) {
  FileSource source(file);
  return ReadSmanBlockFrom(source, tree, error, log);
}

int ReadPublicationFile(const std::string& path, std::unique_ptr<CStreamObj>& tree,
                        std::string& error, CLogInterface* log) {
  error.clear();
  if (log != nullptr) log->Log(kLogInfo, "loading: %s", path.c_str());
  std::string bytes;
  if (ReadWholeFile(path, &bytes, kMaxFileReadWhole)) {
    MemorySource source(bytes);
    return ReadBlocks(source, tree, error, log);
  }
  // Not read whole (missing, too large, not a file): as a stream, which says why.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                       &std::fclose);
  if (file == nullptr) return kPubReadCannotOpen;
  FileSource source(file.get());
  return ReadBlocks(source, tree, error, log);
}

}  // namespace qorn
