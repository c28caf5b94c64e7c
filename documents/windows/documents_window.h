// The financial documents window (caption "财务单据", 800 x 566): the type
// list, the date boxes and picker, the number with its numbering switch
// "手工编号", the amount and partner, fund type, bank account, fund balance
// and expense boxes (shown by type), the reconciliation text, the signature
// boxes and the buttons 开单, 打印, 打印设置 and 制作凭证 (保存 in the
// statements mode).
//
// The work is done by the plain routines of document_issue.h,
// document_save.h and document_lists.h; the window gathers the boxes into a
// DocumentEntry and shows the outcome in plain message boxes. One documents
// window at a time (OpenDocumentsWindow raises the open one). Typed work not
// yet saved is never dropped unasked: the close (also 锁定's) and a type
// chosen, which empties the boxes, ask uikit::DropEditsQuestion first.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "documents/document_entry.h"
#include "documents/document_lists.h"
#include "platform/win/win_types.h"
#include "shell/session/operator_renames.h"
#include "shell/session/session_rights.h"
#include "shell/windows/single_window.h"
#include "shell/windows/window_frame.h"
#include "uikit/shown_record.h"

namespace yj::report {
class Report;
}

namespace yj::documents {

inline constexpr std::string_view DocumentsWindowCaption = "财务单据";

struct DocumentsLaunch {
  DocumentsContext context;     // context.books.organizationName: 收款单位 on the printed forms
  std::string personnelFolder;  // rsk: the roster hmc.edb
  // The operator logged in: 开具, 保存 and 打印 (a document writes its
  // voucher) ask whether the operator table still grants him 会计凭证 in
  // the unit (shell::MayRunNow).
  shell::LoggedInOperator session;
};

void OpenDocumentsWindow(const DocumentsLaunch& launch);
void CloseDocumentsWindow();

class DocumentsWindow : public shell::WindowFrame, public shell::CurrentWindow<DocumentsWindow> {
 public:
  explicit DocumentsWindow(const DocumentsLaunch& launch);
  ~DocumentsWindow();

  // Handlers.
  void ApplyDocumentType(int index);
  void LookUpPartner(int row);
  // The partner search over the partner box: 编辑框1 filters 列表框1 by
  // shortcut (收货款 and 付货款), a pick fills the partner box.
  void StartPartnerSearch(bool showList);
  void FilterPartnerList();
  void PickPartnerFromList();
  void EndPartnerSearch();
  void ApplyFundType(int index);
  void ApplyFundBalanceChoice(int index);
  void ApplyPickedDate();
  void IssueClicked();
  void SaveClicked();
  // 打印 prints the document shown: refused as 制作凭证 refuses while the
  // boxes changed since 开单 (ChangedSinceIssueRefusal); over typed work
  // once it is stored, it asks (uikit::MayPrintShownRecord) and prints the
  // document stored, or nothing.
  void PrintClicked();
  // The print preview of the live form (not modal); its window.
  win::Hwnd PreviewWindow();
  // Rebuilds the live form of the document in the viewer: the document
  // stored while it is shown (what the save stored, whatever is typed
  // since), otherwise the boxes.
  void RefreshSlip();
  // The live form the window shows (tests, render catalogue).
  const std::shared_ptr<report::Report>& Slip() const { return m_report; }

  // The boxes as a document, and filling them (tests, render catalogue).
  DocumentEntry Entry() const;
  void SetBox(const std::string& name, const std::string& text);
  // Chooses item `index` of the combo box `name` as a user would.
  void Choose(const std::string& name, int index);
  bool ManualNumbering() const;
  // True when a box of the document differs from when the window opened, a
  // type was chosen or the document was saved (the date boxes, the preparer
  // and the fixed lists excepted: they hold no work).
  bool HasUnsavedEdits() const;

  struct Controls;

 private:
  // The constructor's parts, after the controls stand: the first data, the
  // events, the live form and the warnings of missing tables.
  // Whether the operator still holds 会计凭证 (said when not).
  bool MayRun();
  void ShowFirstData();
  void WireEvents();
  void WirePartnerSearch();
  void FollowDateBoxes();
  void OpenLiveForm();
  void WarnOfMissingTables();
  void ShowPanels(int index);
  // The type list's choice: asked first when typed work would go; 否 puts
  // the type shown back.
  void TypeChosen();
  std::vector<std::string> TypedWork() const;
  void MarkWorkKept();
  bool MayDropWork();
  void FollowOperatorRename(const std::string& oldName, const std::string& newName);
  void DeclareShownDocument();
  uikit::StoredRecord StoredDocument();

  DocumentsLaunch m_launch;
  std::unique_ptr<Controls> m_controls;
  std::vector<PartnerName> m_partners;  // the partner list of the chosen type
  std::shared_ptr<report::Report> m_report;  // the live form
  bool m_followingBoxes = false;  // the date box is being set from the 年, 月, 日 boxes
  std::vector<std::string> m_keptWork;  // TypedWork() when last opened, reset by a type or saved
  int m_typeIndex = -1;                 // the type the boxes belong to
  // The document last stored while it is shown (none after a type change):
  // its number and the year whose table holds it.
  std::string m_savedNumber, m_savedYear;
  // What that save stored, as the boxes held it: the slip shows it and
  // 打印 prints it while the document is shown.
  std::optional<DocumentEntry> m_savedEntry;
  bool m_restoringType = false;         // the type list is set back after a refused choice
  // The operator, 制单 of the document's voucher, follows a rename of the
  // operator logged in while the window is open; so does the 制单人 box
  // while it shows his name (FollowOperatorRename).
  shell::FollowOperatorRenames m_operatorFollower;
  // The unit printed on the slips follows a rename in 设置核算单位.
  shell::FollowUnitRenames m_unitFollower{m_launch.context.books.organizationName};
  shell::FollowOperatorRenames m_sessionFollower{m_launch.session.operatorName};
};

}  // namespace yj::documents

namespace yj::shell {
struct LoginContext;
}

namespace yj::documents {

// The opener's copy of what the module needs from the login context, in the
// vouchers mode: the folders of the program folder (cwk, khk, gyk, dzk, rsk),
// the unit folder, the two password entries and the operator.
DocumentsLaunch DocumentsLaunchFrom(const shell::LoginContext& login);

}  // namespace yj::documents
