// What the tests of the group, partial ranking and Top X sections of the meeting PDF share: a
// fixture over the meeting PDF's with the cells of a built table and the pages and outline items
// of the recording.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/tournament.h"
#include "pdf/board.h"
#include "pdf/meeting_pdf_test_util.h"
#include "pdf/pdf_recording.h"

namespace qorn::test {

class GroupSectionFixture : public MeetingPdfTest {
 protected:
  // The text of a built table's cell; "<none>" outside the table.
  static std::string Cell(const CAbstractBoard::CMultiRowTable& table, int column, int row) {
    const CAbstractBoard::CCell* cell = table.GetCell(column, row);
    return cell != nullptr ? cell->text : std::string("<none>");
  }
  static std::vector<std::string> Headers(const CAbstractBoard::CMultiRowTable& table) {
    std::vector<std::string> headers;
    for (int c = 0; c + 1 < table.GetSize().columns; ++c) headers.push_back(Cell(table, c, 0));
    return headers;
  }
  static std::vector<double> Widths(const CAbstractBoard::CMultiRowTable& table) {
    std::vector<double> widths;
    const auto& columns = table.Columns();
    for (size_t c = 0; c + 1 < columns.size(); ++c) widths.push_back(columns[c].share);
    return widths;
  }
  static CGroupedMatches* Group(CGara* gara, int i) { return gara->GetTournament()->GetGroup(i); }

  // A renderer over an empty selection, and a competition item for its sections.
  CPdfOutline* StartRend() {
    MakeRend({});
    return recording_->CreateOutline(nullptr, "gara");
  }
  // The first page (0-based) that shows text; -1 when none does.
  int PageOf(const std::string& text) {
    for (int p = 0; p < recording_->GetPageCount(); ++p) {
      if (recording_->Page(p)->FindText(text) != nullptr) return p;
    }
    return -1;
  }
  int CountOf(const std::string& text) {
    int n = 0;
    for (int p = 0; p < recording_->GetPageCount(); ++p) {
      for (const std::string& s : recording_->Page(p)->Strings()) n += s == text ? 1 : 0;
    }
    return n;
  }
  // The outline items titled so, in creation order.
  std::vector<const CRecordingPdfOutline*> Items(const std::string& title) const {
    std::vector<const CRecordingPdfOutline*> items;
    for (const auto& item : recording_->Outlines()) {
      if (item->title == title) items.push_back(item.get());
    }
    return items;
  }
  int PageIndex(const CRecordingPdfOutline* item) const {
    return item != nullptr ? recording_->IndexOf(item->page) : -2;
  }
};

}  // namespace qorn::test
