// Property sheets: a dialog of pages with OK, Cancel ("Annulla") and Apply ("Applica"). A page
// may switch the sheet to cancel-to-close when it has changed the meeting at once: Cancel is then
// disabled and OK reads "Chiudi". The rules (which pages take part in OK and Apply, what the
// buttons show) are in CPropertySheetRules, which needs no screen.
#pragma once

#include <wx/bookctrl.h>
#include <wx/panel.h>
#include <wx/propdlg.h>

#include <functional>
#include <string>
#include <vector>

class wxButton;

namespace qorn {

// ---- The rules ----

class CPropertySheetRules {
 public:
  static constexpr const char* kOkLabel = "OK";
  static constexpr const char* kCloseLabel = "Chiudi";
  static constexpr const char* kCancelLabel = "Annulla";
  static constexpr const char* kApplyLabel = "Applica";

  explicit CPropertySheetRules(int pageCount = 0) { Resize(pageCount); }
  void Resize(int pageCount);
  int PageCount() const { return static_cast<int>(m_pages.size()); }

  // A page shown at least once takes part in OK, Apply and Cancel; the others were never looked
  // at and are left alone.
  void MarkActivated(int page);
  bool IsActivated(int page) const;
  void SetModified(int page, bool modified);
  bool IsModified(int page) const;

  void CancelToClose() { m_cancelToClose = true; }
  bool IsCancelToClose() const { return m_cancelToClose; }

  std::string OkLabel() const { return m_cancelToClose ? kCloseLabel : kOkLabel; }
  bool CancelEnabled() const { return !m_cancelToClose; }
  // Apply is enabled while a page has changes not yet applied.
  bool ApplyEnabled() const;

  // OK and Apply: first the current page must let go (leaveCurrent); then every activated page
  // applies in order (apply); the first that refuses stops and is returned. -1 when everything
  // was applied (the modified marks are then cleared), -2 when the current page refused to let
  // go.
  int RunApply(int currentPage, const std::function<bool(int)>& leaveCurrent,
               const std::function<bool(int)>& apply);

 private:
  struct Page {
    bool activated = false;
    bool modified = false;
  };
  std::vector<Page> m_pages;
  bool m_cancelToClose = false;
};

// ---- The window classes ----

class CPropertySheet;

// A page: created with the sheet's PageParent() as parent and added with AddPage. The sheet
// calls the virtual operations; their defaults move values with the page's validators.
class CPropertyPage : public wxPanel {
 public:
  CPropertyPage(CPropertySheet* sheet, const std::string& title);

  const std::string& Title() const { return m_title; }
  CPropertySheet* Sheet() const { return m_sheet; }

  // The page becomes the current one (after the first time too).
  virtual void OnSetActive() {}
  // The page stops being current, or OK/Apply is pressed on it: false keeps it current. Default:
  // the validators check and take their values.
  virtual bool OnKillActive();
  // OK or Apply: false keeps the sheet open on this page. Default: true.
  virtual bool OnApply() { return true; }
  // Cancel: false keeps the sheet open. Default: true.
  virtual bool OnQueryCancel() { return true; }
  // The sheet is being cancelled.
  virtual void OnCancel() {}

  // Marks the page as changed (Apply becomes enabled) or not.
  void SetModified(bool modified = true);
  // Switches the sheet to cancel-to-close.
  void CancelToClose();

 private:
  CPropertySheet* m_sheet;
  std::string m_title;
};

class CPropertySheet : public wxPropertySheetDialog {
 public:
  // withApply: whether the sheet shows the Apply button.
  CPropertySheet(wxWindow* parent, const std::string& title, bool withApply = true);

  wxWindow* PageParent() const;
  // Adds a page (whose parent must be PageParent()); the sheet owns it.
  void AddPage(CPropertyPage* page);
  // Lays the sheet out and selects the first page; call after the last AddPage. ShowModal calls
  // it when it was not done.
  void Finish();
  int ShowModal() override;

  int PageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* Page(int index) const;
  int CurrentPage() const;
  // Makes a page current (its predecessor must let go); false when refused.
  bool SetCurrentPage(int index);

  void SetPageModified(CPropertyPage* page, bool modified);
  void CancelToClose();
  const CPropertySheetRules& Rules() const { return m_rules; }

  // The buttons' actions (also called by tests): OK applies and ends with wxID_OK; Apply applies
  // and stays; Cancel (also the window's close box and Escape) ends with wxID_CANCEL unless a
  // page refuses. Each returns whether it did its work.
  bool PressOk();
  bool PressApply();
  bool PressCancel();

  wxButton* OkButton() const { return m_ok; }
  wxButton* CancelButton() const { return m_cancel; }
  wxButton* ApplyButton() const { return m_apply; }

 private:
  int IndexOf(const CPropertyPage* page) const;
  // The page has become current: filled the first time, then told.
  void Activate(int index);
  bool ApplyAll();
  void UpdateButtons();
  void End(int code);
  void OnPageChanging(wxBookCtrlEvent& event);
  void OnPageChanged(wxBookCtrlEvent& event);
  void OnClose(wxCloseEvent& event);

  CPropertySheetRules m_rules;
  std::vector<CPropertyPage*> m_pages;
  wxButton* m_ok = nullptr;
  wxButton* m_cancel = nullptr;
  wxButton* m_apply = nullptr;
  bool m_finished = false;
};

}  // namespace qorn
