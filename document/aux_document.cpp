// The merge's framing: another document read into auxiliary data, and auxiliary data written as a
// document file, with the header, key, body order and CRC trailer of the document file.

#include "document/aux_document.h"

#include <new>

#include "document/document_file_detail.h"
#include "document/document_snapshot.h"
#include "document/qorn_doc.h"
#include "document/team_tie_repair.h"
#include "foundation/scope_exit.h"
#include "model/stored_data_error.h"

namespace qorn {

void CQornDoc::ReadAuxBody(CMyFile& stream, CAuxDocumentData& data, int32_t fileVersion) {
  ReadBodyInto(stream, fileVersion, data, data.DatabaseSlot(), data.ClubsSlot());
  // The copy merged in plays its unplayed ties as the current document's do.
  RepairTeamTies(data.Meeting());
}

void CQornDoc::WriteAuxBody(CMyFile& stream, CAuxDocumentData& data) {
  WriteBodyFrom(stream, data, data.GetDatabase(), data.GetClubs(),
                data.saveSelection ? &*data.saveSelection : nullptr);
}

void CQornDoc::AfterAuxLoad(bool keepNotes, CAuxDocumentData& data) {
  if (!keepNotes && data.GetDatabase() != nullptr) data.GetDatabase()->ClearNotes();
  if (GetNameDecoration() != 0) data.Meeting().DecorateHomonyms(GetNameDecoration());
}

int CQornDoc::LoadAuxDocument(CFileObject& file, CAuxDocumentData& data) {
  // Reading a file sets process-wide values (the active region) for a while: a reading of the
  // player database on the worker ends first.
  CompleteDatabaseRead();
  // Reading another file must leave the open document's values as they are: its password is not
  // touched at all, and the process-wide values the reader sets come back afterwards.
  const CProcessValuesSnapshot before;
  const ScopeExit restore([&before]() noexcept { before.Restore(); });
  int result = kDocLoadFailed;
  CMyMFCFile stream(&file, kStreamReading);
  CDocumentHeaderInfo info;
  int rc = ReadHeader(stream, &info);
  if (rc != kDocHeaderOk) {
    detail::ShowError(DocumentLoadMessage(rc));
    result = rc;
  } else {
    if (info.formatVersion >= kDocumentKeyedFormat) stream.ResetCrc();
    try {
      ReadAuxBody(stream, data, info.formatVersion);
      if (stream.CrcTrailer() != 1) {
        detail::ShowError(kDocCrcFailedText);
        result = kDocBadCrc;
      } else {
        AfterAuxLoad(false, data);
        result = 1;
      }
    } catch (const CStoredDataError& e) {
      detail::ShowError(detail::LoadFailureText(e));
    } catch (const std::exception&) {
      detail::ShowError(kDocCorruptText);
    }
  }
  return result;
}

int CQornDoc::WriteAuxDocument(CFileObject& file, CAuxDocumentData& data) {
  uint32_t crc = 0;
  return WriteFile(
             file, [this, &data](CMyFile& s) { WriteAuxBody(s, data); }, &crc)
             ? 1
             : 0;
}

}  // namespace qorn
