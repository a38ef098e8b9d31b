// CAuxDocumentData: the data of another document while it is merged into the current one: a
// document root with its meeting, its own player database and clubs registry, and the selection
// of competitions its writer stores. The document reads and writes it with the framing of the
// document file (CQornDoc::LoadAuxDocument, CQornDoc::WriteAuxDocument).
#pragma once

#include <memory>
#include <optional>
#include <set>

#include "database/database.h"
#include "database/societa.h"
#include "model/document/big_storage.h"

namespace qorn {

class CGara;

class CAuxDocumentData : public CBigStorage {
 public:
  CAuxDocumentData();
  // Deletes the registry, then the database, then the root.
  ~CAuxDocumentData() override;

  std::unique_ptr<CDataBase> database;
  std::unique_ptr<CSocieta> clubs;
  // The competitions the writer stores (none: all of them).
  std::optional<std::set<const CGara*>> saveSelection;
};

}  // namespace qorn
