#include "stream/publication_file.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>

#include "foundation/crc32.h"
#include "foundation/logger.h"
#include "foundation/sha.h"
#include "platform/atomic_file.h"

namespace qorn {

namespace {

constexpr int kDeflateLevel = 6;
constexpr int kDeflateWindowLog = 15;
constexpr size_t kInflateChunk = 256 * 1024;

std::atomic<int> g_failingWrite{0};

void Sha1Of(const uint8_t* data, size_t size, unsigned char digest[20]) {
  Sha1Context ctx;
  Sha1Init(&ctx);
  Sha1Update(&ctx, data, static_cast<unsigned>(size));
  Sha1Final(digest, &ctx);
}

// Raw deflate (no zlib or gzip wrapper) of the whole buffer.
std::vector<uint8_t> RawDeflate(const std::vector<uint8_t>& in) {
  z_stream z{};
  if (deflateInit2(&z, kDeflateLevel, Z_DEFLATED, -kDeflateWindowLog, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw std::runtime_error("deflate initialisation failed");
  }
  std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(in.size())));
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  const size_t produced = out.size() - z.avail_out;
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate failed");
  out.resize(produced);
  return out;
}

// Raw inflate in one pass over the whole buffer, at most kMaxInflatedPublication bytes out.
std::vector<uint8_t> RawInflate(const uint8_t* data, size_t size) {
  z_stream z{};
  if (inflateInit2(&z, -kDeflateWindowLog) != Z_OK) throw std::bad_alloc();
  std::vector<uint8_t> out;
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (out.size() >= kMaxInflatedPublication) {
      inflateEnd(&z);
      throw CStreamException("inflated stream too large");
    }
    const size_t before = out.size();
    const size_t chunk = std::min(kInflateChunk, kMaxInflatedPublication - before);
    out.resize(before + chunk);
    z.next_out = out.data() + before;
    z.avail_out = static_cast<uInt>(chunk);
    rc = inflate(&z, Z_FINISH);
    out.resize(before + chunk - z.avail_out);
    if (rc == Z_BUF_ERROR && z.avail_out == 0) continue;  // output full: grow
    if (rc != Z_STREAM_END && rc != Z_OK) {
      inflateEnd(&z);
      throw CStreamException(rc == Z_BUF_ERROR ? "truncated compressed stream"
                                               : "invalid compressed stream");
    }
  }
  inflateEnd(&z);
  return out;
}

void PutWord(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t Word(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool ReadWord(std::FILE* file, uint32_t* value) {
  uint8_t bytes[4];
  if (std::fread(bytes, 1, 4, file) != 4) return false;
  *value = Word(bytes);
  return true;
}

// Steps 3 to 6 of the writer over a tree that exists.
int WriteTree(CStreamObj* root, const std::string& path, std::string& error) {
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
  std::vector<uint8_t> payload;
  std::string payloadError;
  if (SerializeAndCompressBranch(root, payload, payloadError) < 1) {
    error = payloadError.empty() ? std::string("cannot build payload") : payloadError;
    return kPubWritePayloadError;
  }
  // The reader refuses a larger payload: do not write a file nobody can read.
  if (payload.size() > kMaxPublicationPayload) {
    error = "payload too large";
    return kPubWritePayloadError;
  }

  AtomicFile file;
  if (!file.Open(path)) {
    error = "cannot open file for writing";
    return kPubWriteOpenError;
  }
  uint8_t words[4][4];
  PutWord(words[0], kSmanTag);
  PutWord(words[1], kStreamVersionCurrent);
  PutWord(words[2], 0);
  PutWord(words[3], static_cast<uint32_t>(payload.size()));
  uint8_t crc[4];
  PutWord(crc, Crc32(payload.data(), static_cast<int>(payload.size())));
  const uint8_t closing[4] = {0, 0, 0, 0};
  struct Piece {
    const void* data;
    size_t size;
  };
  const Piece pieces[8] = {{kPublicationMagic, kPublicationMagicLength},
                           {words[0], 4},
                           {words[1], 4},
                           {words[2], 4},
                           {words[3], 4},
                           {crc, 4},
                           {payload.data(), payload.size()},
                           {closing, 4}};
  for (int i = 0; i < 8; ++i) {
    const bool injected = g_failingWrite.load() == i + 1;
    if (injected || !file.Write(pieces[i].data, pieces[i].size)) {
      file.Abort();
      error = "buffer write error #" + std::to_string(i + 1);
      return kPubWriteWriteError;
    }
  }
  if (!file.Commit()) {
    error = "cannot save file: " + file.Error();
    return kPubWriteWriteError;
  }
  return kPubWriteOk;
}

}  // namespace

void SetPublicationWriteFaultForTesting(int failingWrite) { g_failingWrite.store(failingWrite); }

int SerializeAndCompressBranch(const CStreamObj* root, std::vector<uint8_t>& out,
                               std::string& error) {
  error.clear();
  out.clear();
  try {
    std::vector<uint8_t> tree;
    const int nodes = SerializeBranch(root, tree);
    if (nodes < 1) return nodes;
    out = RawDeflate(tree);
    std::reverse(out.begin(), out.end());
    unsigned char digest[kPublicationDigestLength];
    Sha1Of(out.data(), out.size(), digest);
    out.insert(out.end(), digest, digest + kPublicationDigestLength);
    return 1;
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "unknown exception in SerializeAndCompressBranch";
  }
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
    std::vector<uint8_t> compressed(payload.begin(), payload.begin() + static_cast<ptrdiff_t>(m));
    std::reverse(compressed.begin(), compressed.end());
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

int WritePublicationFile(std::unique_ptr<CStreamObj> root, const std::string& path,
                         std::string& error) {
  error.clear();
  int result;
  if (root == nullptr) {
    error = "cannot create stream";
    result = kPubWriteNoTree;
  } else {
    result = WriteTree(root.get(), path, error);
  }
  root.reset();
  if (SumStreamObjCounters() != 0) {
    error = "sumrefs error";
    result = kPubWriteEncodeError;
  }
  return result;
}

int WritePublicationFile(const std::function<std::unique_ptr<CStreamObj>()>& build,
                         const std::string& path, std::string& error) {
  error.clear();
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
    if (SumStreamObjCounters() != 0) {
      error = "sumrefs error";
      return kPubWriteEncodeError;
    }
    return failed;
  }
  return WritePublicationFile(std::move(root), path, error);
}

int ReadSmanBlock(std::FILE* file, std::unique_ptr<CStreamObj>& tree, std::string& error,
                  CLogInterface* log) {
  uint32_t version = 0;
  uint32_t reserved = 0;
  uint32_t length = 0;
  uint32_t crc = 0;
  if (!ReadWord(file, &version)) return kPubReadShortVersion;
  if (!ReadWord(file, &reserved)) return kPubReadShortReserved;
  if (!ReadWord(file, &length)) return kPubReadShortLength;
  if (!ReadWord(file, &crc)) return kPubReadShortCrc;
  if (length > kMaxPublicationPayload) return kPubReadTooLong;
  if (length == 0) return kPubReadEmptyPayload;
  std::vector<uint8_t> payload(length);
  if (std::fread(payload.data(), 1, length, file) != length) return kPubReadShortPayload;
  if (Crc32(payload.data(), static_cast<int>(length)) != crc) return kPubReadBadCrc;
  if (version < kStreamVersionOldestRead) {
    StreamDiagnostic("Protocol version %08x no longer supported, publishing refused\n", version);
    return kPubReadOldVersion;
  }
  if (log != nullptr) log->Log(9, "SMANBlock version detected: %08x", version);
  tree.reset();
  const StreamHeader context{version, reserved};
  std::unique_ptr<CStreamObj> root = DecompressAndDeserializeBranch(payload, &context, error);
  if (root == nullptr) return kPubReadBadPayload;
  tree = std::move(root);
  return kPubReadOk;
}

int ReadPublicationFile(const std::string& path, std::unique_ptr<CStreamObj>& tree,
                        std::string& error, CLogInterface* log) {
  error.clear();
  if (log != nullptr) log->Log(3, "loading: %s", path.c_str());
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                       &std::fclose);
  if (file == nullptr) return kPubReadCannotOpen;
  char magic[kPublicationMagicLength];
  if (std::fread(magic, 1, sizeof magic, file.get()) != sizeof magic ||
      std::memcmp(magic, kPublicationMagic, sizeof magic) != 0) {
    return kPubReadBadMagic;
  }
  int result = kPubReadNoBlock;
  bool blockSeen = false;
  uint32_t tag = 0;
  while (ReadWord(file.get(), &tag)) {
    if (tag == 0) continue;
    if (tag != kSmanTag) return kPubReadUnknownTag;
    if (blockSeen) return kPubReadSecondBlock;
    blockSeen = true;
    result = ReadSmanBlock(file.get(), tree, error, log);
  }
  return result;
}

}  // namespace qorn
