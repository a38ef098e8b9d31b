// The publication file ("publish.bin"): a framed container holding one "SMAN" block whose payload
// is the node tree, serialised, compressed with raw deflate, reversed byte for byte and followed
// by the SHA-1 digest of the reversed bytes.
//
// File layout (32-bit little-endian words):
//   0  magic "KVZ58113_QORNPUB" (16 bytes, no terminator)
//   16 block tag "SMAN"
//   20 version (written 0x1000C), 24 reserved word (0), 28 payload length n,
//   32 CRC-32 of the n payload bytes, 36 the payload, 36+n a closing 0 word.
// The reader takes tags until the end of the file: 0 is skipped, the first "SMAN" is read, a
// second one or any other tag stops with an error.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stream/stream_obj.h"

namespace qorn {

class CLogInterface;

inline constexpr char kPublicationMagic[] = "KVZ58113_QORNPUB";  // 16 bytes in the file
constexpr size_t kPublicationMagicLength = 16;
constexpr uint32_t kSmanTag = 0x4E414D53;  // 'S','M','A','N'
// Largest stored payload the reader takes (0xA00000 itself is accepted).
constexpr uint32_t kMaxPublicationPayload = 0xA00000;
// Largest tree the payload may inflate to.
constexpr size_t kMaxInflatedPublication = size_t{256} << 20;
constexpr size_t kPublicationDigestLength = 20;

// Result codes of the writer.
constexpr int kPubWriteOk = 1;
constexpr int kPubWriteNoTree = 0;        // "cannot create stream", or an unknown exception
constexpr int kPubWriteEncodeError = -1;  // the encoder's message, or "sumrefs error"
constexpr int kPubWriteOpenError = -2;    // "cannot open file for writing"
constexpr int kPubWriteWriteError = -3;   // "buffer write error #1".."#8", or the save failed
constexpr int kPubWritePayloadError = -4;

// Result codes of the reader.
constexpr int kPubReadOk = 1;
constexpr int kPubReadCannotOpen = 0;
constexpr int kPubReadBadMagic = -1;
constexpr int kPubReadNoBlock = -3;
constexpr int kPubReadSecondBlock = -4;
constexpr int kPubReadUnknownTag = -5;
constexpr int kPubReadShortVersion = -11;
constexpr int kPubReadShortReserved = -12;
constexpr int kPubReadShortLength = -13;
constexpr int kPubReadShortCrc = -14;
constexpr int kPubReadTooLong = -15;
constexpr int kPubReadShortPayload = -16;
constexpr int kPubReadBadCrc = -17;
constexpr int kPubReadOldVersion = -18;
constexpr int kPubReadBadPayload = -21;
constexpr int kPubReadEmptyPayload = -33;

// Serialises the branch, deflates (raw, level 6, 32 KB window), reverses the bytes and appends
// their SHA-1 into out. 1; the serialiser's result when below 1 (0 for a null root); -12 when
// compression or the digest fails (the message in error). error is cleared on entry.
int SerializeAndCompressBranch(const CStreamObj* root, std::vector<uint8_t>& out,
                               std::string& error);
// The steps backwards: at least 20 bytes ("buffer too small"), the digest ("integrity check
// failed"), unreversed, inflated (at most kMaxInflatedPublication bytes), the tree read. Null with
// the text on failure.
std::unique_ptr<CStreamObj> DecompressAndDeserializeBranch(const std::vector<uint8_t>& payload,
                                                           const StreamHeader* context,
                                                           std::string& error);

// Writes the publication file of a tree the caller built (the meeting's writer hands over the
// tree of its builder): encodes the tree, builds the payload, writes the file atomically (a failed
// write leaves no partial file and the old file as it was), deletes the tree and checks that no
// node is left alive. Result codes and texts above; a null root is "cannot create stream" (0).
// How the file is written: atomically, synced to the disk before it takes the name; or, for a
// scratch file that is read back and removed at once (the program's own temporary file, made
// beforehand), written in place with no sync: the disk's wait buys nothing there.
enum class PublicationWrite { kAtomic, kScratch };
// Why the file itself failed (kPubWriteOpenError, kPubWriteWriteError), for a caller that tells
// the person in words of its own: the system's error number of the step that failed (0 where it
// has none, as a name that belongs to something other than a regular file) and the atomic file's
// own text of it ("<path>: <reason>" in Italian, AtomicFile::Error; empty for a scratch file).
struct PublicationFileFailure {
  int errorNumber = 0;
  std::string text;
};
int WritePublicationFile(std::unique_ptr<CStreamObj> root, const std::string& path,
                         std::string& error, PublicationWrite how = PublicationWrite::kAtomic,
                         PublicationFileFailure* failure = nullptr);
// The same with the builder run inside: a CStreamException it throws gives -1 with its message,
// any other exception 0 with "unknown exception #1".
int WritePublicationFile(const std::function<std::unique_ptr<CStreamObj>()>& build,
                         const std::string& path, std::string& error,
                         PublicationWrite how = PublicationWrite::kAtomic,
                         PublicationFileFailure* failure = nullptr);

// The file's round trip without the file, for a reader in the same process ("Intera
// manifestazione (HTML)" renders the site from the tree the file would give back).
// EncodePublicationTree runs the builder and encodes its tree as the writer does, then keeps the
// tree's bytes as the payload holds them before compression (no deflate, no digest, no file):
// the writer's codes and texts (0, -1, -4, "sumrefs error"), a tree whose file would pass the
// reader's payload limit refused as the writer refuses it ("payload too large"); the tree is
// deleted. bytes is empty on failure.
int EncodePublicationTree(const std::function<std::unique_ptr<CStreamObj>()>& build,
                          std::vector<uint8_t>& bytes, std::string& error);
// Reads those bytes back as the reader reads a file's payload (the current version, the 256 MiB
// limit of the inflated tree): 1 with the new tree in tree; -33 no bytes (tree kept); -21 with the
// text in error (tree emptied, as the reader empties it once a block passes its checks).
int DecodePublicationTree(const std::vector<uint8_t>& bytes, std::unique_ptr<CStreamObj>& tree,
                          std::string& error);

// Reads a publication file. tree holds the reader's tree: a block that passes its CRC and version
// checks deletes it before its payload is unpacked; on success it holds the new tree. Result codes
// above; error gets the payload's refusal text (-21). log (may be null): "loading: %s" (3) and
// "SMANBlock version detected: %08x" (9).
int ReadPublicationFile(const std::string& path, std::unique_ptr<CStreamObj>& tree,
                        std::string& error, CLogInterface* log = nullptr);
// The block after its "SMAN" tag.
int ReadSmanBlock(std::FILE* file, std::unique_ptr<CStreamObj>& tree, std::string& error,
                  CLogInterface* log = nullptr);

// Tests: the n-th write of the file (1..8) fails; 0 (the default) fails none.
void SetPublicationWriteFaultForTesting(int failingWrite);

}  // namespace qorn
