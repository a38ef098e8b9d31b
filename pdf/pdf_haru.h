// The real PDF document, written through libharu (Haru Free PDF Library). Every library error is
// caught by the document's error handler and thrown as CPdfError from the call that caused it,
// on our side of the library (never through its C frames). Pages are A4 (596 x 842 points) unless
// a report sets another size; compression is on; the file is written atomically.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pdf/pdf_canvas.h"

namespace qorn {

class CHaruPdfDocument : public CPdfDocument {
 public:
  // Throws CPdfError when the library cannot make a document (out of memory).
  CHaruPdfDocument();
  ~CHaruPdfDocument() override;
  CHaruPdfDocument(const CHaruPdfDocument&) = delete;
  CHaruPdfDocument& operator=(const CHaruPdfDocument&) = delete;

  int AddFont(const std::string& name) override;
  int GetFontCount() const override;
  CPdfPage* AddPage() override;
  CPdfPage* GetCurrentPage() override;
  int GetPageCount() const override;
  CPdfPage* GetPage(int index) override;
  CPdfOutline* CreateOutline(CPdfOutline* parent, const std::string& title) override;
  void SetOpenAction(CPdfPage* page, double left, double top, double zoom) override;
  void SetPageModeUseOutlines() override;
  void SetCompression(bool on) override;
  int SaveToFile(const std::string& path, std::string* error = nullptr) override;

  // The whole document as bytes (what SaveToFile writes). Throws CPdfError on a library error.
  std::string SaveToString();

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace qorn
