// CQornDoc's open and save of its file ("File > Apri" and "Salva" reach them through the shell's
// CDocController): OnOpenDocument reads through LoadFromFile (ReadHeader, ReadBodyInto, the CRC
// trailer), OnSaveDocument writes through SaveAtomically and WriteFile (WriteHeader, WriteBody,
// the trailer). The file is a header, a compressed and enciphered body and a CRC trailer. Also
// the load's messages, the copy of the current document to a named file, the process-wide values
// a read changes (document_snapshot.h) and the file code's helpers (document_file_detail.h).

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <stdexcept>

#include "database/database.h"
#include "database/societa.h"
#include "document/document_file_detail.h"
#include "document/document_snapshot.h"
#include "document/entrant_check.h"
#include "document/member_pool.h"
#include "document/password.h"
#include "document/qorn_doc.h"
#include "document/team_tie_repair.h"
#include "foundation/log_levels.h"
#include "foundation/log_sink.h"
#include "foundation/prng.h"
#include "foundation/scope_exit.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/iscritti.h"
#include "model/match.h"
#include "model/member.h"
#include "model/model_state.h"
#include "model/regions.h"
#include "model/sectors.h"
#include "model/stored_data_error.h"
#include "model/team_formats.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"
#include "platform/system_error_text.h"

namespace qorn {

const char* const kDocNewerFormatQuestion =
    "Il formato dell'archivio che si sta caricando e' stato creato con "
    "una versione piu' recente di questo programma.\n"
    "Non ci sono garanzie che il file possa essere letto correttamente e anche "
    "nel caso i dati vengano caricati e' possibile che si verifichino degli errori, "
    "crash del programma e altre anomalie la cui conseguenza e' difficile da prevedere.\n\n"
    "Si consiglia pertanto di aggiornare il programma "
    "all'ultima versione disponibile prima di utilizzare i dati contenuti di "
    "questa manifestazione.\n\n"
    "Si desidera alla luce di cio' interrompere il caricamento dei dati ?";

const char* DocumentLoadMessage(int code) {
  switch (code) {
    case kDocBadFormat:
      return "Errore: formato file archivio non valido";
    case kDocBadVersion:
      return "Errore: versione dell'archivio non supportata";
    case kDocBadPassword:
      return "Errore: password non corretta";
    case kDocStoppedByUser:
      return "Errore: operazione interrotta su richiesta dell'utente";
    case kDocUnfinishedSave:
      return "Errore: inconsistenza interna dei dati, probabilmente si e' verificato un crash del "
             "programma mentre si salvava questo file";
    case kDocBadCrc:
      return kDocCrcFailedText;
    default:
      return "Errore: apertura dell'archivio fallita";
  }
}

// ---------------------------------------------------------------------------------------------
// Process-wide values around a read

CProcessValuesSnapshot::CProcessValuesSnapshot()
    : activeRegion_(ActiveRegionIndex()),
      loadedFileVersion_(LoadedFileVersion()),
      sectorRules_(GetSectorRules()),
      liveScoreOptions_(GetLiveScoreOptions()),
      publishLogistics_(GetPublishLogistics()),
      nextBibNumber_(NextBibNumber()),
      defaultSetsIndex_(GetDefaultSetsIndex()),
      defaultMatchMinutes_(GetDefaultMatchMinutes()),
      silentNewDocument_(IsSilentNewDocument()) {}

void CProcessValuesSnapshot::Restore() const noexcept {
  SetActiveRegionIndex(activeRegion_);
  SetLoadedFileVersion(loadedFileVersion_);
  SelectSectorRules(sectorRules_);
  SetLiveScoreOptions(liveScoreOptions_);
  SetPublishLogistics(publishLogistics_);
  SetNextBibNumber(nextBibNumber_);
  SetDefaultSetsIndex(defaultSetsIndex_);
  SetDefaultMatchMinutes(defaultMatchMinutes_);
  SetSilentNewDocument(silentNewDocument_);
}

// ---------------------------------------------------------------------------------------------
// Helpers

namespace detail {

bool CheckedFdFile::Write(const void* buffer, size_t length) {
  if (CFdFile::Write(buffer, length)) return true;
  if (error_ == 0) error_ = errno != 0 ? errno : EIO;
  return false;
}

void ShowError(const std::string& text) {
  ShowMessage(text, MessageKind::Error, MessageButtons::Ok);
}

std::string LoadFailureText(const CStoredDataError& error) {
  if (!error.FromLibrary()) return kDocCorruptText;
  return StringFormat(kDocDamagedFormat, error.what());
}

void StirWithCrc(uint32_t crc) {
  unsigned char bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(crc >> (8 * i));
  if (CPRNG* prng = CPRNG::GetInstance()) prng->Reseed(bytes, 4, 3);
}

std::string SaveFailedText(const std::string& path, const std::string& reason) {
  return StringFormat(kDocSaveFailedFormat, path.c_str(), reason.c_str());
}

std::string SaveFailureReason(int err, const std::string& otherwise) {
  switch (err) {
    case 0:
      return otherwise;
    case EACCES:
    case EPERM:
      return kSaveNoPermissionText;
    case EROFS:
      return kSaveReadOnlyDiskText;
    case ENOSPC:
    case EDQUOT:
      return kSaveDiskFullText;
    case ENOENT:
    case ENOTDIR:
      return kSaveNoFolderText;
    case ENAMETOOLONG:
      return kSaveNameTooLongText;
    case EIO:
      return kSaveDiskErrorText;
    case EISDIR:
      return kSaveFolderInTheWayText;
    default:
      return SystemErrorText(err);
  }
}

}  // namespace detail

using detail::ShowError;

namespace {

[[noreturn]] void Abort() { throw CDocumentAbort(); }

void Check(bool ok) {
  if (!ok) Abort();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Header

int CQornDoc::WriteHeader(CMyFile& stream) {
  CPRNG* prng = CPRNG::GetInstance();
  if (prng == nullptr) return 0;
  unsigned char random[kPasswordRandomSize];
  prng->FillBytes(reinterpret_cast<char*>(random), kPasswordRandomSize);
  unsigned char digest[kPasswordDigestSize];
  ComputePasswordDigest(random, password_, digest);

  if (stream.WriteTag(std::string_view(kDocumentTag, kDocumentTagLength)) != 1 ||
      stream.WriteInt32(kDocumentFormatVersion) != 1 || stream.WriteEndMarker() != 1 ||
      stream.WriteInt32(kDocumentWriterVersion) != 1 ||
      stream.WriteInt32(kDocumentMinReaderVersion) != 1) {
    return 0;
  }
  // The first 30 bytes reach the file as they are; the length field follows them.
  if (stream.Flush() < 0) return 0;
  lengthFieldPos_ = stream.Tell();
  if (lengthFieldPos_ < 0) return 0;
  if (stream.WriteInt32(0) != 1 || stream.WriteInt8(password_.empty() ? 0 : 1) != 1 ||
      stream.Write(random, kPasswordRandomSize) != 1 ||
      stream.Write(digest, kPasswordDigestSize) != 1) {
    return 0;
  }
  return stream.SetKey(password_, digest, kPasswordDigestSize) == 1 ? 1 : 0;
}

int CQornDoc::ReadHeader(CMyFile& stream, CDocumentHeaderInfo* info) {
  *info = CDocumentHeaderInfo();
  if (stream.CheckTag(std::string_view(kDocumentTag, kDocumentTagLength)) != 1) {
    return kDocBadFormat;
  }
  int32_t version = 0;
  if (stream.ReadInt32(version) != 1) return kDocBadFormat;
  if ((static_cast<uint32_t>(version) >> 16) != 0x0004) return kDocBadVersion;
  SetLoadedFileVersion(version);
  info->formatVersion = version;
  if ((version & 0xFFFF) > (kDocumentFormatVersion & 0xFFFF)) {
    if (ShowMessage(kDocNewerFormatQuestion, MessageKind::Plain, MessageButtons::YesNo) ==
        Answer::Yes) {
      return kDocStoppedByUser;
    }
  }
  if (stream.ReadExtensionChunks() < 0) return kDocBadFormat;

  if (version < kDocumentKeyedFormat) {
    // The rest of the file but its trailer is the plain body.
    int64_t here = stream.Tell();
    int64_t end = here < 0 ? -1 : stream.Seek(0, 2);
    if (here < 0 || end < 0 || stream.Seek(here, 0) < 0) return kDocBadFormat;
    int64_t payload = end - here - 4;
    if (payload < 0) return kDocBadFormat;
    info->payloadLength = payload;
    return stream.SetPayloadLength(payload) == 1 ? kDocHeaderOk : kDocBadFormat;
  }

  if (stream.ReadInt32(info->writerVersion) != 1) return kDocBadFormat;
  if (version >= kDocumentMinReaderFormat) {
    if (stream.ReadInt32(info->minReaderVersion) != 1) return kDocBadFormat;
    if (info->minReaderVersion > static_cast<uint32_t>(kDocumentWriterVersion)) {
      return kDocBadVersion;
    }
  }
  int32_t payload = 0;
  if (stream.ReadInt32(payload) != 1) return kDocBadFormat;
  if (payload == 0) return kDocUnfinishedSave;
  if (payload < 0) return kDocBadFormat;
  info->payloadLength = payload;
  uint8_t flag = 0;
  unsigned char random[kPasswordRandomSize];
  unsigned char digest[kPasswordDigestSize];
  if (stream.ReadInt8(flag) != 1 ||
      stream.Read(random, kPasswordRandomSize) != kPasswordRandomSize ||
      stream.Read(digest, kPasswordDigestSize) != kPasswordDigestSize) {
    return kDocBadFormat;
  }
  info->passwordFlag = flag != 0;
  if (info->passwordFlag && !PromptPassword(random, digest, &info->password)) {
    return kDocBadPassword;
  }
  if (stream.SetKey(info->password, digest, kPasswordDigestSize) != 1) return kDocBadFormat;
  return stream.SetPayloadLength(payload) == 1 ? kDocHeaderOk : kDocBadFormat;
}

bool CQornDoc::PromptPassword(const unsigned char random[64], const unsigned char digest[20],
                              std::string* password) {
  return AskDocumentPassword(random, digest, password);
}

bool CQornDoc::CheckPassword(const unsigned char random[64], const unsigned char digest[20],
                             std::string_view typed) {
  return CheckPasswordDigest(random, digest, typed);
}

// ---------------------------------------------------------------------------------------------
// Body

void CQornDoc::WriteBodyFrom(CMyFile& stream, const CBigStorage& root, const CDataBase* database,
                             const CSocieta* clubs, const std::set<const CGara*>* selection) {
  if (clubs == nullptr) Abort();
  // Without a database the body carries an empty one of the active region.
  CDataBase empty;
  empty.SetRegionIndex(ActiveRegionIndex());
  const CDataBase& header = database != nullptr ? *database : empty;
  // The body's region is the one the database header stores, which the reader checks against it.
  Check(stream.WriteInt32(kDocumentWriterVersion) == 1);
  Check(stream.WriteInt32(header.GetRegionIndex()) == 1);
  Check(stream.WriteInt32(kDocumentClubsFormat) == 1);
  Check(clubs->WriteSection(stream) == 1);
  {
    CMbSerializer pool(kDocumentFormatVersion);
    if (pool.Write(stream, database, root.Meeting()) != 1) {
      writeError_ = pool.GetErrorText();
      Abort();
    }
  }
  Check(header.WriteHeader(stream) == 1);
  Check(root.Write(stream, selection) == 1);
  Check(stream.WriteEndMarker() == 1);
  Check(stream.WriteTag("ENDP") == 1);
}

void CQornDoc::WriteBody(CMyFile& stream) {
  CompleteDatabaseRead();
  if (!clubs_) {
    ShowMessage(kDocNoClubsText);
    writeMessageShown_ = true;
    Abort();
  }
  WriteBodyFrom(stream, *root_, database_.get(), clubs_.get(), nullptr);
}

void CQornDoc::ReadBodyInto(CMyFile& stream, int32_t fileVersion, CBigStorage& root,
                            std::unique_ptr<CDataBase>& database,
                            std::unique_ptr<CSocieta>& clubs) {
  auto registry = std::make_unique<CSocieta>();
  int32_t writer = 0;
  int32_t region = 0;
  Check(stream.ReadInt32(writer) == 1);
  Check(stream.ReadInt32(region) == 1);
  Check(region >= 0 && region <= RegionCount());
  SetActiveRegionIndex(region);
  int32_t clubsFormat = kDocumentOldClubsFormat;
  if (fileVersion >= kDocumentClubsFormatFormat) Check(stream.ReadInt32(clubsFormat) == 1);
  Check(registry->ReadSection(stream, clubsFormat) == 1);

  // The pool releases its references when it goes, whatever happens.
  CMbSerializer pool(fileVersion);
  Check(pool.Read(stream) == 1);
  std::unique_ptr<CDataBase> players = pool.BuildDatabase(stream, *registry, clubsFormat);
  Check(players != nullptr && ActiveRegionIndex() == region);
  pool.RefreshTeams();
  Check(registry->KeepRegion(region) >= 0);
  // An entry that does not fit its competition's kind, or a draw that names a member none of its
  // competition's entries holds (it would be written back under another member's index): the
  // file is damaged. Each competition is checked as soon as it is read, while its matches are
  // still in the processor's cache.
  const auto entrantCheck = [&pool](const CGara& gara) { return CheckReadCompetition(gara, pool); };
  Check(root.Read(stream, pool, fileVersion, entrantCheck) == 1);
  Check(pool.CheckPool() >= 0);
  root.Meeting().Gare().RecalcTeamPoints();
  Check(stream.ReadExtensionChunks() >= 0);
  Check(stream.CheckTag("ENDP") == 1);
  database = std::move(players);
  clubs = std::move(registry);
}

// ---------------------------------------------------------------------------------------------
// Writing a whole file

bool CQornDoc::WriteFile(CFileObject& file, const BodyWriter& writeBody, uint32_t* crc) {
  writeError_.clear();
  writeMessageShown_ = false;
  CMyMFCFile stream(&file, kStreamWriting);
  try {
    Check(WriteHeader(stream) == 1);
    stream.ResetCrc();
    writeBody(stream);
    Check(stream.CrcTrailer() == 1);
    *crc = stream.CrcRegister();
    int64_t count = stream.ByteCount();
    if (count > INT32_MAX) {
      writeError_ = SystemErrorText(EFBIG);
      Abort();
    }
    Check(stream.Seek(lengthFieldPos_, 0) >= 0);
    Check(stream.WriteInt32(static_cast<int32_t>(count)) == 1);
    Check(stream.Seek(0, 2) >= 0);
    Check(!stream.WriteFailed());
  } catch (const CDocumentAbort&) {
    return false;
  } catch (const std::bad_alloc&) {
    writeError_ = SystemErrorText(ENOMEM);
    return false;
  } catch (const std::exception& e) {
    writeError_ = e.what();
    return false;
  }
  return true;
}

bool CQornDoc::SaveAtomically(const std::string& path, bool makeBackup, bool stir, bool report) {
  auto fail = [&](const std::string& reason) {
    if (report && !reason.empty()) ShowError(detail::SaveFailedText(path, reason));
    return false;
  };
  auto failOf = [&](const AtomicFile& atomic) {
    return fail(detail::SaveFailureReason(atomic.ErrorNumber(), atomic.Error()));
  };
  AtomicFile atomic;
  if (!atomic.Open(path)) return failOf(atomic);
  detail::CheckedFdFile file;
  if (!file.Open(atomic.TemporaryPath(), O_WRONLY)) {
    return fail(detail::SaveFailureReason(errno != 0 ? errno : EIO, ""));
  }
  uint32_t crc = 0;
  bool written = WriteFile(
      file, [this](CMyFile& s) { WriteBody(s); }, &crc);
  int closeError = file.Close() ? 0 : errno;
  if (!written || closeError != 0) {
    if (file.Error() != 0) return fail(detail::SaveFailureReason(file.Error(), ""));
    if (closeError != 0) return fail(detail::SaveFailureReason(closeError, ""));
    if (writeMessageShown_) return false;
    return fail(writeError_.empty() ? std::string(kDocInternalErrorText) : writeError_);
  }
  // The previous file becomes the backup only as the new one takes its name.
  if (!atomic.Commit(makeBackup)) return failOf(atomic);
  if (stir) detail::StirWithCrc(crc);
  return true;
}

bool CQornDoc::OnSaveDocument(const std::string& path) {
  if (!SaveAtomically(path, saveBackupFile_, true, true)) return false;
  pathName_ = path;
  modified_ = false;
  return true;
}

int CQornDoc::SaveCopyToFile(const std::string& path) {
  return SaveAtomically(path, false, false, false) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Reading a whole file

bool CQornDoc::LoadFromFile(CFileObject& file) {
  // The file's database takes the place of the one being read; the reading ends first, as the
  // reading changes process-wide values of its own.
  CompleteDatabaseRead();
  const CProcessValuesSnapshot before;
  // Until the document takes what was read, a load that fails, by its answer or by a throw (a
  // message that throws included), puts the values back.
  ScopeExit restoreUnlessTaken([&before]() noexcept { before.Restore(); });
  // Should this load fail, the next new document is made without asking.
  SetSilentNewDocument(true);

  CMyMFCFile stream(&file, kStreamReading);
  CDocumentHeaderInfo info;
  int rc = ReadHeader(stream, &info);
  if (rc != kDocHeaderOk) {
    CloseSplashOnError();
    ShowError(DocumentLoadMessage(rc));
    return false;
  }
  if (info.formatVersion >= kDocumentKeyedFormat) stream.ResetCrc();

  auto root = std::make_unique<CBigStorage>();
  std::unique_ptr<CDataBase> database;
  std::unique_ptr<CSocieta> clubs;
  try {
    ReadBodyInto(stream, info.formatVersion, *root, database, clubs);
    if (stream.CrcTrailer() != 1) {
      ShowError(kDocCrcFailedText);
      Abort();
    }
  } catch (const CStoredDataError& e) {
    ShowError(detail::LoadFailureText(e));
    return false;
  } catch (const std::exception&) {
    ShowError(kDocCorruptText);
    return false;
  }
  uint32_t crc = stream.CrcRegister();
  const std::string tiesNote = TeamTieRepairMessage(RepairTeamTies(root->Meeting()));

  // Everything was read: the new meeting, database and registry replace the document's. (Not
  // through DeleteContents, whose reset of the old meeting would touch the process-wide values the
  // new one has set.) The old meeting goes first: its entries then only let go of players the old
  // database still holds, and the database destroys them all in the order they lie in memory.
  restoreUnlessTaken.Dismiss();
  root_ = std::move(root);
  database_.reset();
  clubs_.reset();
  database_ = std::move(database);
  clubs_ = std::move(clubs);
  // A database read at start-up has been replaced: its finish has nothing to show.
  readingResult_ = -1;
  databaseState_ = 1;
  clubsState_ = 1;
  password_ = std::move(info.password);
  // The players read have no note (the pool's records store none): there is none to clear.
  AfterLoad(true);
  root_->Meeting().ComputeNextBibNumber();
  RefreshViews();
  SetSilentNewDocument(false);
  StirRandomPool();
  detail::StirWithCrc(crc);
  if (!tiesNote.empty()) ShowMessage(tiesNote, MessageKind::Warning, MessageButtons::Ok);
  return true;
}

bool CQornDoc::Serialize(CFileObject* file, bool storing) {
  if (file == nullptr) {
    ShowError(kDocInternalErrorText);
    return false;
  }
  if (!storing) return LoadFromFile(*file);
  uint32_t crc = 0;
  if (!WriteFile(
          *file, [this](CMyFile& s) { WriteBody(s); }, &crc))
    return false;
  detail::StirWithCrc(crc);
  return true;
}

bool CQornDoc::OnOpenDocument(const std::string& path) {
  CFdFile file;
  std::string reason;
  if (!file.OpenRegularForReading(path, &reason)) {
    CloseSplashOnError();
    ShowError(StringFormat(kDocOpenFailedFormat, path.c_str(), reason.c_str()));
    return false;
  }
  return ReadDocument(file, path);
}

bool CQornDoc::ReadDocument(CFileObject& file, const std::string& path) {
  if (!LoadFromFile(file)) return false;
  pathName_ = path;
  modified_ = false;
  return true;
}

}  // namespace qorn
