// CAuxDocumentData (defined beside the crop, which shares it): the data of another document while
// it is merged into the current one. The document reads and writes it with the framing of the
// document file (CQornDoc::LoadAuxDocument, CQornDoc::WriteAuxDocument).
#pragma once

#include "database/database.h"
#include "database/societa.h"
#include "document/crop.h"
