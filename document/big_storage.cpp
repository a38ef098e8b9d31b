/*
 * Stores and restores the meeting behind a short frame: a tag, a 32-bit zero and a chunk list,
 * which Write leaves empty by putting down only the end marker. Read takes the same parts in the
 * same order, so a change to one side must be matched in the other.
 */
#include "document/big_storage.h"

#include "document/member_pool.h"
#include "model/gara.h"
#include "model/my_file.h"

namespace qorn {

namespace {
constexpr const char* kStorageTag = "BGSH";
}  // namespace

CBigStorage::CBigStorage() = default;

CBigStorage::~CBigStorage() = default;

int CBigStorage::Write(CMyFile& stream, const std::set<const CGara*>* selection) const {
  if (stream.WriteTag(kStorageTag) != 1 || stream.WriteInt32(0) != 1 ||
      stream.WriteEndMarker() != 1) {
    return 0;
  }
  const CStoredIndexView pool;
  return meeting_.Write(stream, pool, selection) == 1 ? 1 : 0;
}

int CBigStorage::Read(CMyFile& stream, const CMemberIndex& pool, int32_t fileVersion,
                      const CGare::ReadCheck& check) {
  // Read only to move past it; the value is not checked.
  int32_t reserved = 0;
  if (stream.CheckTag(kStorageTag) != 1 || stream.ReadInt32(reserved) != 1) return 0;
  if (stream.ReadExtensionChunks() < 0) return 0;
  return meeting_.Read(stream, pool, fileVersion, check);
}

void CBigStorage::ResetMeeting() { meeting_.Reset(); }

CIscritti* CBigStorage::FindCurrentIscritti() const {
  CGara* gara = meeting_.Gare().GetCurrent();
  return gara != nullptr ? &gara->Entries() : nullptr;
}

}  // namespace qorn
