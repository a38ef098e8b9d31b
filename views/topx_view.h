// CTopXView: the "Top X" tab of the main window. A stage selector with the stage label beside it,
// then three report lists (players, matches and standings of the chosen stage) drawn from the
// rows of CTopXViewRules (views/topx_view_rules.h), which also hands the "&Top X" commands to
// CTopXCommands. This class lays the controls out, paints icons and colours and hands
// selections, right clicks and commands to the rules.
#pragma once

#include <wx/listctrl.h>
#include <wx/panel.h>

#include <array>
#include <functional>
#include <memory>

#include "views/topx_view_rules.h"

class wxChoice;
class wxStaticText;

namespace qorn {

class CMyIcons;
class CQornDoc;
class CTopXView;

// One of the three lists: virtual, its cells and colours taken from the rules.
class CTopXListCtrl : public wxListCtrl {
 public:
  CTopXListCtrl(CTopXView* view, wxWindow* parent, int list);

 protected:
  wxString OnGetItemText(long item, long column) const override;
  int OnGetItemImage(long item) const override;
  wxItemAttr* OnGetItemAttr(long item) const override;

 private:
  CTopXView* m_view;
  int m_list;
  mutable wxItemAttr m_attr;
};

// What the main frame gives the view.
struct CTopXViewLinks {
  // Marks the document modified (and tells the window title).
  std::function<void()> setModified;
};

class CTopXView : public wxPanel, private CTopXViewHost {
 public:
  CTopXView(wxWindow* parent, CQornDoc* doc, CTopXViewLinks links = {});
  ~CTopXView() override;

  // The first display: columns and layout (later calls do nothing).
  void OnInitialUpdate();
  // The document changed (hint bits 0x400, 0x800, 0x1000).
  void OnUpdate(int hint);

  CTopXViewRules& Rules() { return *m_rules; }
  bool HandlesCommand(int id) const { return m_rules->HandlesCommand(id); }
  bool IsCommandEnabled(int id) { return m_rules->IsCommandEnabled(id); }
  bool RunCommand(int id) { return m_rules->RunCommand(id); }

  // kPlayersList, kMatchesList, kStandingsList of the rules.
  wxListCtrl* GetList(int list) const { return m_lists[static_cast<size_t>(list)]; }
  wxChoice* GetStageSelector() const { return m_stages; }
  wxStaticText* GetStageLabel() const { return m_label; }
  // Chooses a stage as the person does in the selector.
  void ChooseStage(int index);
  // Called first when the view is destroyed.
  void SetOnDestroy(std::function<void()> fn) { m_onDestroy = std::move(fn); }

  // What the lists paint.
  wxString CellText(int list, long row, long column) const;
  int RowImage(int list, long row) const;
  uint32_t RowTextColour(int list, long row) const;

 private:
  // CTopXViewHost
  void Changed(int parts) override;
  void FocusPlayers() override;
  void UpdateAllViews(int hint) override;
  void SetModified() override;
  int ShowContextMenu(const std::vector<std::pair<int, std::string>>& items) override;
  wxWindow* GetDialogParent() override { return this; }

  void BuildControls();
  void FillStandingsColumns();
  void Relayout();
  void ShowSelection(int list, int row);
  void OnListSelection(int list);
  void OnSize(wxSizeEvent& event);

  CQornDoc* m_doc;
  CTopXViewLinks m_links;
  std::unique_ptr<CTopXViewRules> m_rules;
  wxChoice* m_stages = nullptr;
  wxStaticText* m_label = nullptr;
  std::array<CTopXListCtrl*, 3> m_lists{};
  // Per list, the client size it was last laid out again for (ListCtrlRefitRows).
  std::array<wxSize, 3> m_rowsLaidOutFor{};
  std::unique_ptr<CMyIcons> m_icons;
  bool m_initialised = false;
  bool m_syncing = false;
  std::function<void()> m_onDestroy;
};

}  // namespace qorn
