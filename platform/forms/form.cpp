// Forms and containers: the form's window and procedure, controls by name,
// group boxes and tab frames, modal showing through the seam.
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>

#include <cassert>
#include <type_traits>

#include "platform/forms/form.h"
#include "platform/forms/fields.h"
#include "platform/forms/forms_internal.h"
#include "platform/grid_controls/grid.h"
#include "platform/grid_controls/grid_qt.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

namespace yj::forms {

using detail::As;
using detail::Fire;
using detail::G;
using detail::Q;
using detail::WidgetOf;

namespace {

// The window a modal form without an owner was opened from: the active
// window, or, when the desktop has made none active (a click the window
// manager kept), the newest shown window that takes input.
win::Hwnd OpenerOf(win::Hwnd form) {
  // The active window counts only when it is not the form itself, which may already be active.
  if (const win::Hwnd active = win::GetActiveWindow(); active && active != form) return active;
  const std::vector<win::Hwnd> windows = win::GetTopLevelWindows();
  // Walks the list from its end, skipping the form itself and any hidden or disabled window; an
  // empty handle comes back when nothing qualifies.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (*it != form && win::IsWindowVisible(*it) && win::IsWindowEnabled(*it)) return *it;
  }
  return {};
}

// Every form registers under this window class; its Form pointer lives in this window property,
// set on WM_CREATE and removed on WM_NCDESTROY.
constexpr const char* FormClass = "YjForm";
constexpr const char* FormProp = "yj_form";
// The same heights are used when a bar is added and when WM_SIZE docks it again, so the two places
// agree.
constexpr int StatusBarHeight = 22;
constexpr int ToolBarHeight = 28;

// Null for a window that is not a form, and for a form's window before WM_CREATE or after
// WM_NCDESTROY.
Form* FormOf(win::Hwnd hwnd) { return reinterpret_cast<Form*>(win::GetProp(hwnd, FormProp)); }

}  // namespace

// ---- Container ------------------------------------------------------------------------

Container::Container(Form* form) : m_containerForm(form) {}
Container::~Container() = default;

// Every Add* that makes a Control ends here. It parents and places the widget (a negative size
// becomes 0), ties it to the control, copies its handle, installs the key procedures, shows it,
// and hands ownership to the form. The returned reference stays valid while the Form lives, since
// the object never moves once a unique_ptr owns it.
template <class T>
T& Container::Adopt(std::unique_ptr<T> control, int x, int y, int w, int h) {
  Form& form = *m_containerForm;
  T& ref = *control;
  QWidget* parent = static_cast<QWidget*>(HostWidget());
  QWidget* widget = WidgetOf(ref);
  assert(widget && parent);
  widget->setParent(parent);
  widget->setGeometry(x, y, std::max(0, w), std::max(0, h));
  detail::AttachControl(ref, widget);
  ref.m_handle = win::HandleOf(widget);
  if constexpr (std::is_same_v<T, Edit>) detail::InstallEditProc(ref);
  // The Enter procedure keeps a pointer to the control's OnEnter member, so an OnEnter assigned
  // after the control is added still takes effect; while OnEnter is empty, Enter passes on to the
  // control.
  if constexpr (std::is_same_v<T, ComboBox> || std::is_same_v<T, DatePicker> || std::is_same_v<T, TreeBox>)
    detail::InstallEnterProc(ref, ref.OnEnter);
  widget->show();
  // Registered last, once the widget is live; Register asserts that the name is new in the form.
  form.Register(std::move(control));
  return ref;
}

Button& Container::AddButton(std::string name, std::string_view caption, int x, int y, int w, int h) {
  Button& b = Adopt(std::unique_ptr<Button>(new Button(*m_containerForm, std::move(name))), x, y, w, h);
  b.SetText(caption);
  return b;
}

Label& Container::AddLabel(std::string name, std::string_view caption, int x, int y, int w, int h) {
  Label& l = Adopt(std::unique_ptr<Label>(new Label(*m_containerForm, std::move(name))), x, y, w, h);
  l.SetText(caption);
  return l;
}

Edit& Container::AddEdit(std::string name, std::string_view text, int x, int y, int w, int h,
                         const EditOptions& options) {
  Edit& e = Adopt(std::unique_ptr<Edit>(new Edit(*m_containerForm, std::move(name), options)), x, y, w, h);
  // An empty initial text leaves the box as constructed.
  if (!text.empty()) e.SetText(text);
  return e;
}

ComboBox& Container::AddComboBox(std::string name, int x, int y, int w, int h, ComboStyle style) {
  return Adopt(std::unique_ptr<ComboBox>(new ComboBox(*m_containerForm, std::move(name), style)), x, y, w, h);
}

ListBox& Container::AddListBox(std::string name, int x, int y, int w, int h) {
  return Adopt(std::unique_ptr<ListBox>(new ListBox(*m_containerForm, std::move(name), false)), x, y, w, h);
}

ListBox& Container::AddCheckListBox(std::string name, int x, int y, int w, int h) {
  return Adopt(std::unique_ptr<ListBox>(new ListBox(*m_containerForm, std::move(name), true)), x, y, w, h);
}

CheckBox& Container::AddCheckBox(std::string name, std::string_view caption, int x, int y, int w, int h) {
  CheckBox& c = Adopt(std::unique_ptr<CheckBox>(new CheckBox(*m_containerForm, std::move(name))), x, y, w, h);
  c.SetText(caption);
  return c;
}

RadioButton& Container::AddRadioButton(std::string name, std::string_view caption, int x, int y, int w, int h) {
  RadioButton& r = Adopt(std::unique_ptr<RadioButton>(new RadioButton(*m_containerForm, std::move(name))), x, y, w, h);
  r.SetText(caption);
  return r;
}

GroupBox& Container::AddGroupBox(std::string name, std::string_view caption, int x, int y, int w, int h) {
  GroupBox& g = Adopt(std::unique_ptr<GroupBox>(new GroupBox(*m_containerForm, std::move(name))), x, y, w, h);
  // The title is set only when As yields a QGroupBox.
  if (auto* box = As<QGroupBox>(g)) box->setTitle(Q(caption));
  return g;
}

TreeBox& Container::AddTreeBox(std::string name, int x, int y, int w, int h) {
  return Adopt(std::unique_ptr<TreeBox>(new TreeBox(*m_containerForm, std::move(name))), x, y, w, h);
}

PictureBox& Container::AddPictureBox(std::string name, int x, int y, int w, int h) {
  return Adopt(std::unique_ptr<PictureBox>(new PictureBox(*m_containerForm, std::move(name))), x, y, w, h);
}

Hyperlink& Container::AddHyperlink(std::string name, std::string_view caption, std::string_view address, int x, int y,
                                   int w, int h) {
  Hyperlink& l = Adopt(std::unique_ptr<Hyperlink>(new Hyperlink(*m_containerForm, std::move(name))), x, y, w, h);
  l.SetText(caption);
  l.SetAddress(address);
  return l;
}

DatePicker& Container::AddDatePicker(std::string name, int x, int y, int w, int h) {
  return Adopt(std::unique_ptr<DatePicker>(new DatePicker(*m_containerForm, std::move(name))), x, y, w, h);
}

ColourPicker& Container::AddColourPicker(std::string name, int x, int y, int w, int h) {
  return Adopt(std::unique_ptr<ColourPicker>(new ColourPicker(*m_containerForm, std::move(name))), x, y, w, h);
}

ProgressBar& Container::AddProgressBar(std::string name, int x, int y, int w, int h) {
  return Adopt(std::unique_ptr<ProgressBar>(new ProgressBar(*m_containerForm, std::move(name))), x, y, w, h);
}

TabFrame& Container::AddTabFrame(std::string name, int x, int y, int w, int h) {
  return Adopt(std::unique_ptr<TabFrame>(new TabFrame(*m_containerForm, std::move(name))), x, y, w, h);
}

TableControl& Container::AddTableControl(std::string name, int x, int y, int w, int h) {
  return Adopt(std::unique_ptr<TableControl>(new TableControl(*m_containerForm, std::move(name))), x, y, w, h);
}

// Grids are not Controls. They go into m_grids, not m_controls, so Find never sees them and their
// names are checked only against other grids. The object name set below carries the grid name, and
// GridsOf relies on it.
grid::Grid& Container::AddGrid(std::string name, int x, int y, int w, int h) {
  Form& form = *m_containerForm;
  assert(!name.empty() && !form.FindGrid(name) && "grid names are unique in a form");
  auto owned = std::make_unique<grid::Grid>();
  grid::Grid& ref = *owned;
  QWidget* widget = grid::GridWidget(ref);
  widget->setParent(static_cast<QWidget*>(HostWidget()));
  widget->setObjectName(Q(name));
  detail::AttachChildWindow(widget);
  ref.SetGeometry(x, y, w, h);
  ref.SetVisible(true);
  form.m_grids.push_back({std::move(name), std::move(owned)});
  return ref;
}

// ---- GroupBox, TabFrame, TabPage ----------------------------------------------------------

GroupBox::GroupBox(Form& form, std::string name)
    : Control(form, std::move(name), ControlKind::GroupBox), Container(&form) {
  // The widget starts with no parent, and Adopt parents and places it. HostWidget answers this
  // same widget, so controls added to the group box become its children.
  GetImpl().widget = new QGroupBox;
}

void* GroupBox::HostWidget() const { return WidgetOf(*this); }

TabPage::TabPage(Form& form, std::string name) : Control(form, std::move(name), ControlKind::TabPage), Container(&form) {
  GetImpl().widget = new QWidget;
}

void* TabPage::HostWidget() const { return WidgetOf(*this); }

int TabPage::Index() const {
  QWidget* page = WidgetOf(*this);
  // QTabWidget holds its pages in an internal stacked widget, so the QTabWidget is the page's
  // grandparent; a page in no tab widget answers -1.
  auto* tabs = page ? qobject_cast<QTabWidget*>(page->parentWidget() ? page->parentWidget()->parentWidget() : nullptr)
                    : nullptr;
  return tabs ? tabs->indexOf(page) : -1;
}

// A page's text is its tab caption. Without a tab widget the text is dropped, and CurrentText
// answers an empty string.
void TabPage::ApplyText(std::string_view text) {
  QWidget* page = WidgetOf(*this);
  auto* tabs = page && page->parentWidget() ? qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()) : nullptr;
  if (tabs) tabs->setTabText(tabs->indexOf(page), Q(text));
}

std::string TabPage::CurrentText() const {
  QWidget* page = WidgetOf(*this);
  auto* tabs = page && page->parentWidget() ? qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()) : nullptr;
  return tabs ? G(tabs->tabText(tabs->indexOf(page))) : std::string();
}

TabFrame::TabFrame(Form& form, std::string name) : Control(form, std::move(name), ControlKind::TabFrame) {
  auto* tabs = new QTabWidget;
  GetImpl().widget = tabs;
  // The guard is the connection's context object, so the lambda is disconnected when the guard is
  // destroyed. OnChange fires on every change of the current tab, SetCurrentIndex included.
  QObject::connect(tabs, &QTabWidget::currentChanged, GetImpl().guard.get(), [this](int) { Fire(OnChange); });
}

// Pages skip Adopt, because addTab parents, sizes and shows the widget itself. The form owns each
// page; m_pages only points to the pages, in the order they were added.
TabPage& TabFrame::AddPage(std::string name, std::string_view caption) {
  auto page = std::unique_ptr<TabPage>(new TabPage(OwnerForm(), std::move(name)));
  TabPage& ref = *page;
  auto* tabs = As<QTabWidget>(*this);
  QWidget* widget = WidgetOf(ref);
  tabs->addTab(widget, Q(caption));
  detail::AttachControl(ref, widget);
  ref.m_handle = win::HandleOf(widget);
  m_pages.push_back(&ref);
  OwnerForm().Register(std::move(page));
  return ref;
}

int TabFrame::PageCount() const { return static_cast<int>(m_pages.size()); }
// at() throws std::out_of_range for an index outside 0..PageCount()-1.
TabPage& TabFrame::Page(int index) const { return *m_pages.at(static_cast<std::size_t>(index)); }
int TabFrame::CurrentIndex() const {
  auto* tabs = As<QTabWidget>(*this);
  return tabs ? tabs->currentIndex() : -1;
}
void TabFrame::SetCurrentIndex(int index) {
  if (auto* tabs = As<QTabWidget>(*this)) tabs->setCurrentIndex(index);
}
// A hidden page stays in m_pages and still counts in PageCount.
void TabFrame::SetPageVisible(int index, bool visible) {
  if (auto* tabs = As<QTabWidget>(*this)) tabs->setTabVisible(index, visible);
}
bool TabFrame::IsPageVisible(int index) const {
  auto* tabs = As<QTabWidget>(*this);
  return tabs && tabs->isTabVisible(index);
}

// ---- Form -----------------------------------------------------------------------------------

Form::Form(std::string name, std::string_view caption, int width, int height, const FormStyle& style)
    : Container(this), m_name(std::move(name)) {
  // StartForms runs before any window is made.
  detail::StartForms();
  // The static local registers the class once per process, on the first Form constructed.
  static const bool registered = [] {
    win::WindowClass cls;
    cls.name = FormClass;
    cls.proc = &Form::FormProc;
    return win::RegisterClass(cls);
  }();
  (void)registered;
  // Sizable with minimizeBox gives caption, system menu, thick frame and minimize box. None
  // replaces every earlier bit with WS_POPUP, but the minimize and maximize bits are still added
  // after it.
  std::uint32_t windowStyle = win::WS_CAPTION | win::WS_SYSMENU;
  if (style.border == BorderStyle::Sizable) windowStyle |= win::WS_THICKFRAME;
  if (style.border == BorderStyle::None) windowStyle = win::WS_POPUP;
  if (style.minimizeBox) windowStyle |= win::WS_MINIMIZEBOX;
  if (style.maximizeBox) windowStyle |= win::WS_MAXIMIZEBOX;
  int x = 0, y = 0;
  // A form 800 pixels wide on a work area spanning 0 to 1920 gets x = 0 + (1920 - 800) / 2 = 560.
  // A form that is not centred starts at 0, 0, and Show later keeps it inside the work area.
  if (style.centred) {
    const win::Rect work = win::GetWorkArea();
    x = work.left + (work.Width() - width) / 2;
    y = work.top + (work.Height() - height) / 2;
  }
  // `this` goes as the creation parameter; FormProc stores it on WM_CREATE, so later messages find
  // this Form.
  m_handle = win::CreateWindowEx(0, FormClass, caption, windowStyle, x, y, width, height, {},
                                 reinterpret_cast<win::LPARAM>(this));
  if (QWidget* widget = win::WidgetOf(m_handle)) {
    widget->setObjectName(Q(m_name));
    widget->setAutoFillBackground(true);
    // The focus stays with the controls (a click on a label or on the form's
    // background leaves it where it is); a form without a focusable control
    // still gets the keys, as the window that has nothing focused.
    widget->setFocusPolicy(Qt::NoFocus);
    // A fixed border locks the widget's size, and Form::Move moves that lock along with the
    // window.
    if (style.border == BorderStyle::Fixed) widget->setFixedSize(width, height);
  }
}

Form::~Form() {
  // Cleared first, so the close callback is never asked while the Form is going away; the controls
  // are released only after the window is destroyed.
  OnMayClose = nullptr;
  if (win::IsWindow(m_handle)) win::DestroyWindow(m_handle);
  m_controls.clear();
}

win::LRESULT Form::FormProc(win::Hwnd hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  // The Form pointer given to CreateWindowEx is stored on the window here. Earlier messages go to
  // DefWindowProc, because FormOf still answers null.
  if (message == win::WM_CREATE) {
    win::SetProp(hwnd, FormProp, lParam);
    return 0;
  }
  Form* form = FormOf(hwnd);
  if (!form) return win::DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case win::WM_CLOSE:
      if (form->OnMayClose) {
        // The callback is copied before the call, so one that reassigns OnMayClose keeps running
        // from the copy. A refusal returns 0, and the close never reaches DefWindowProc.
        auto mayClose = form->OnMayClose;
        if (!mayClose()) return 0;
      }
      break;
    case win::WM_DESTROY:
      // Set before OnDestroying runs, so IsOpen is already false inside it.
      form->m_destroyed = true;
      Fire(form->OnDestroying);
      // The grids belong to the Form object, not to its window: they leave
      // the window before its widgets go.
      for (const NamedGrid& g : form->m_grids) {
        // Once unparented, the grid widgets are not deleted along with the window's children; they
        // stay hidden and usable until the Form goes.
        if (QWidget* widget = grid::GridWidget(*g.grid)) {
          widget->hide();
          widget->setParent(nullptr);
        }
      }
      break;
    case win::WM_NCDESTROY:
      win::RemoveProp(hwnd, FormProp);
      break;
    case win::WM_SIZE: {
      // Client width and height. For a 600 by 400 client, the status bar moves to 0, 378 at 600 by
      // 22, and the tool bar to 0, 0 at 600 by 28.
      const int w = win::GetXLParam(lParam);
      const int h = win::GetYLParam(lParam);
      for (const auto& control : form->m_controls) {
        if (control->Kind() == ControlKind::StatusBar) control->Move(0, h - StatusBarHeight, w, StatusBarHeight);
        if (control->Kind() == ControlKind::ToolBar) control->Move(0, 0, w, ToolBarHeight);
      }
      // OnResize is not fired for a minimize, only for other sizes.
      if (wParam != win::SIZE_MINIMIZED) Fire(form->OnResize, w, h);
      break;
    }
    case win::WM_ACTIVATE:
      // Only gaining activation fires OnActivate; losing it does not.
      if (wParam != win::WA_INACTIVE) Fire(form->OnActivate);
      break;
    case win::WM_KEYDOWN:
      if (form->OnKeyDown) {
        // True from OnKeyDown consumes the key (0 is returned, DefWindowProc is skipped); false
        // lets the default handling run.
        auto onKey = form->OnKeyDown;
        if (onKey(static_cast<int>(wParam))) return 0;
      }
      break;
    default:
      break;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

// m_destroyed covers the span between WM_DESTROY and the window's removal, while IsWindow may
// still answer true.
bool Form::IsOpen() const { return !m_destroyed && win::IsWindow(m_handle); }

void Form::SetCaption(std::string_view caption) { win::SetWindowText(m_handle, caption); }
std::string Form::Caption() const { return win::GetWindowText(m_handle); }

void Form::Move(int left, int top, int width, int height) {
  if (QWidget* widget = win::WidgetOf(m_handle)) {
    // A form whose minimum size equals its maximum is fixed-size, so its lock is moved to the new
    // size; otherwise Qt would hold the window at the old one.
    if (widget->minimumSize() == widget->maximumSize()) widget->setFixedSize(width, height);
  }
  win::MoveWindow(m_handle, left, top, width, height, true);
}

int Form::Width() const { return win::GetClientRect(m_handle).Width(); }
int Form::Height() const { return win::GetClientRect(m_handle).Height(); }

void Form::SetBackColour(Colour colour) {
  if (QWidget* widget = win::WidgetOf(m_handle)) {
    QPalette palette = widget->palette();
    // Colour holds red in its low byte, then green, then blue: 0x0000FF is pure red and 0xFF0000
    // pure blue.
    palette.setColor(QPalette::Window, QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)));
    widget->setPalette(palette);
  }
}

void Form::Show(win::Hwnd owner) {
  if (!IsOpen()) return;
  // The owner is set before the window shows; an empty owner leaves any existing owner as it is.
  if (owner) win::SetWindowLong(m_handle, win::GWL_HWNDPARENT, static_cast<std::intptr_t>(owner.value));
  // A form opens inside the work area: a place worked out beside another
  // window, or kept from a larger screen, never leaves part of it off-screen.
  const win::Rect place = win::GetWindowRect(m_handle);
  const win::Rect inside = win::KeepInside(place, win::GetWorkArea());
  // This move does not repaint, since the window is shown right after.
  if (inside != place) win::MoveWindow(m_handle, inside.left, inside.top, inside.Width(), inside.Height(), false);
  win::ShowWindow(m_handle, win::SW_SHOWNORMAL);
}

void Form::Hide() { win::ShowWindow(m_handle, win::SW_HIDE); }

int Form::ShowModal(win::Hwnd owner) {
  if (!IsOpen()) return 0;
  win::Question question;
  question.kind = win::QuestionKind::ModalForm;
  question.owner = owner;
  question.title = Caption();
  question.text = m_name;
  question.closedCode = 0;
  // A scripted reply answers without showing the form: the window is destroyed and the script's
  // code returned, so the form is no longer open afterwards.
  if (auto reply = win::BeginQuestion(question)) {
    if (win::IsWindow(m_handle)) win::DestroyWindow(m_handle);
    return reply->code;
  }
  // Reset so that a form closed other than through Close answers 0.
  m_modalResult = 0;
  // Modal to the program: while the form is open only it takes input, so
  // every other window shown and taking input now (its opener among them,
  // with its caption buttons, also when no owner was named) is disabled,
  // and exactly those are given back afterwards. Hidden windows are left
  // alone: a dialog built ahead and shown from inside this form works.
  const win::Hwnd opener = owner ? owner : OpenerOf(m_handle);
  const std::vector<win::Hwnd> disabled = win::DisableWindowsForModal(m_handle, owner);
  // Kept in front of the window it was opened from: a form opened without
  // an owner (and not owned already) is owned by its opener while it shows.
  const bool ownedByOpener = !owner && opener && opener != m_handle && !win::GetOwner(m_handle);
  Show(ownedByOpener ? opener : owner);
  // Serves messages until the form's window is gone, whether through Close or the close box.
  win::RunModalLoop(m_handle);
  win::EnableWindowsAfterModal(disabled);
  // Activation goes back to the opener only if it still exists and is enabled again.
  if (opener && win::IsWindow(opener) && win::IsWindowEnabled(opener)) win::SetActiveWindow(opener);
  win::Reply reply;
  reply.code = m_modalResult;
  win::EndQuestion(reply);
  return m_modalResult;
}

void Form::Close(int result) {
  if (!IsOpen()) return;
  // WM_CLOSE is sent and handled before SendMessage returns. If the form is still open afterwards,
  // OnMayClose refused, and the earlier result is put back so that a refused Close(2) does not
  // make ShowModal answer 2 later.
  const int previous = m_modalResult;
  m_modalResult = result;
  win::SendMessage(m_handle, win::WM_CLOSE, 0, 0);
  if (IsOpen()) m_modalResult = previous;  // refused
}

// A linear search in creation order. It covers controls inside group boxes and tab pages, and the
// pages themselves, but not grids.
Control* Form::Find(std::string_view name) const {
  for (const auto& control : m_controls) {
    if (control->Name() == name) return control.get();
  }
  return nullptr;
}

Form* FormOfWindow(win::Hwnd hwnd) { return FormOf(hwnd); }

std::vector<std::pair<std::string, grid::Grid*>> GridsOf(const Form& form) {
  // A placed grid's widget bears the grid's name (AddGrid).
  std::vector<std::pair<std::string, grid::Grid*>> grids;
  // Empty once the form's window is gone.
  QWidget* window = win::WidgetOf(form.Handle());
  if (!window) return grids;
  // findChildren walks every descendant, so grids inside group boxes and tab pages are found. The
  // widget must also be the grid's own, so a control whose widget bears a grid's name is skipped.
  // The order is the widget tree's, not the order of AddGrid calls.
  for (QWidget* child : window->findChildren<QWidget*>()) {
    const std::string name = G(child->objectName());
    if (name.empty()) continue;
    grid::Grid* g = form.FindGrid(name);
    if (g && grid::GridWidget(*g) == child) grids.emplace_back(name, g);
  }
  return grids;
}

grid::Grid* Form::FindGrid(std::string_view name) const {
  for (const NamedGrid& g : m_grids) {
    if (g.name == name) return g.grid.get();
  }
  return nullptr;
}

std::vector<Control*> Form::Controls() const {
  std::vector<Control*> out;
  for (const auto& control : m_controls) out.push_back(control.get());
  return out;
}

void Form::Register(std::unique_ptr<Control> control) {
  // Names are unique across every container of the form; grid names are checked separately in
  // AddGrid.
  assert(!control->Name().empty() && !Find(control->Name()) && "control names are unique in a form");
  m_controls.push_back(std::move(control));
}

// Controls added straight to the form become children of the form's window widget.
void* Form::HostWidget() const { return win::WidgetOf(m_handle); }

StatusBar& Form::AddStatusBar(std::string name) {
  // Placed along the bottom of the client area as it is now; WM_SIZE keeps it docked afterwards.
  const int w = Width();
  const int h = Height();
  return Adopt(std::unique_ptr<StatusBar>(new StatusBar(*this, std::move(name))), 0, h - StatusBarHeight, w,
               StatusBarHeight);
}

ToolBar& Form::AddToolBar(std::string name) {
  // It spans the full client width at the top, and WM_SIZE stretches it with the form.
  return Adopt(std::unique_ptr<ToolBar>(new ToolBar(*this, std::move(name))), 0, 0, Width(), ToolBarHeight);
}

}  // namespace yj::forms
