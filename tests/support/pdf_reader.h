// Reading the program's PDF files back as a person would see them, through poppler's tools:
// the text of the pages (pdftotext) and a page rendered to PNG (pdftoppm). Both run the tool with
// an argument vector, never through a shell.
#pragma once

#include <string>

namespace qorn::test {

// The text of pages first..last (1-based; 0 for the document's first or last page), laid out as
// on the page, in Latin-1 (which is Windows-1252 for every letter the meetings use). Empty when
// the tool fails.
std::string PdfText(const std::string& pdfPath, int first = 0, int last = 0);

// The words of page (1-based) with their boxes in points, y from the page's top, as the
// XHTML of pdftotext -bbox ("<word xMin=... yMin=... xMax=... yMax=...>text</word>"), in
// Latin-1. Empty when the tool fails.
std::string PdfBoundingBoxes(const std::string& pdfPath, int page);

// The number of pages (pdfinfo); -1 when the tool fails.
int PdfPageCount(const std::string& pdfPath);

// The page size in points of page (1-based) as "W x H" rounded to whole points, e.g. "842 x 596".
std::string PdfPageSize(const std::string& pdfPath, int page);

// Renders page (1-based) at dpi to pngPath (".png" included). True when the picture was written.
bool RenderPdfPage(const std::string& pdfPath, int page, const std::string& pngPath, int dpi = 60);

}  // namespace qorn::test
