#include "pdf/pdf_rend.h"

#include "pdf/pdf_canvas.h"
#include "pdf/pdf_haru.h"

namespace qorn {

CPdfRend::CPdfRend(CManifestazione* meeting, CSocieta* clubs, CPdfGlobalAttributes* options,
                   std::unique_ptr<CPdfDocument> document)
    : CDocRend(meeting, clubs, options), m_document(std::move(document)) {
  if (!m_document) {
    try {
      m_document = std::make_unique<CHaruPdfDocument>();
    } catch (const CPdfError&) {
      return;
    }
  }
  m_document->AddFont("Helvetica");
  m_document->AddFont("Helvetica-Oblique");
}

CPdfRend::~CPdfRend() = default;

int CPdfRend::Render() { return 0; }

int CPdfRend::Save(const std::string&) { return 0; }

}  // namespace qorn
