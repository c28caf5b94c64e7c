// The simple standard controls over Qt widgets.
#include <QtCore/QDate>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QFontMetrics>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPixmap>
#include <QtGui/QTextCursor>
#include <QtGui/QValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

#include "platform/draw/bitmap.h"
#include "platform/draw/qt_bridge.h"
#include "platform/edit/typed_text_validator.h"
#include "platform/win/combo_list_rows.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/forms/forms_internal.h"
#include "platform/text/control_characters.h"
#include "platform/text/date_time.h"
#include "platform/text/field_kind.h"
#include "platform/text/gbk.h"
#include "platform/win/qt_window.h"
#include "platform/win/timers.h"
#include "platform/win/window.h"

namespace yj::forms {

using detail::As;
using detail::Fire;
using detail::G;
using detail::Q;
using detail::WidgetOf;

namespace {

// A button whose press by the user is a command. Its &-key clicks it at once
// (Qt's own reaction holds the button down for a moment and clicks on a
// timer), so the key takes the path a click takes, to clicked. As with Qt's
// reaction, a check box or option button takes the focus and a push button
// leaves it where it was.
template <class Base>
class CommandButton : public Base {
 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::Shortcut) {
      const auto* key = static_cast<QShortcutEvent*>(e);
      if (!key->isAmbiguous() && key->key() == this->shortcut()) {
        if (!this->isEnabled()) return true;
        if (this->isCheckable() && (this->focusPolicy() & Qt::ClickFocus)) this->setFocus(Qt::ShortcutFocusReason);
        this->click();
        return true;
      }
    }
    return Base::event(e);
  }
};

// A check box or option button whose turning by the user is a command: the
// click (mouse, Space, its &-key) turns it only when the window's open grid
// edit was taken (detail::MayRunCommand), so a refused cell text leaves the
// button as it was and neither OnChange nor OnClick runs. The program's
// SetChecked turns it without asking.
template <class Base>
class CommandToggle : public CommandButton<Base> {
 public:
  explicit CommandToggle(const Control& control) : m_control(control) {}
  // Called from clicked: whether the click that ends here may run its
  // command. A click that turns the button was asked in nextCheckState; one
  // on the checked button of a group turns nothing and is asked here.
  bool ClickMayRun() {
    if (std::exchange(m_asked, false)) return std::exchange(m_answer, true);
    return detail::MayRunCommand(m_control);
  }

 protected:
  void nextCheckState() override {
    m_asked = true;
    m_answer = detail::MayRunCommand(m_control);
    if (m_answer) Base::nextCheckState();
  }

 private:
  const Control& m_control;
  bool m_asked = false;
  bool m_answer = true;
};

}  // namespace

// ---- Button -----------------------------------------------------------------------

Button::Button(Form& form, std::string name) : Control(form, std::move(name), ControlKind::Button) {
  auto* button = new CommandButton<QPushButton>;
  button->setAutoDefault(false);
  GetImpl().widget = button;
  // clicked is where every press ends (the mouse, Space, Enter through
  // Press(), the &-key), so the command's gate stands here once.
  QObject::connect(button, &QPushButton::clicked, GetImpl().guard.get(), [this] {
    if (OnClick && detail::MayRunCommand(*this)) Fire(OnClick);
  });
}

void Button::SetDefault(bool isDefault) {
  detail::SetDefaultButton(OwnerForm(), isDefault ? this : nullptr, false);
  if (auto* b = As<QPushButton>(*this)) b->setDefault(isDefault);
}

void Button::SetCancel(bool isCancel) { detail::SetDefaultButton(OwnerForm(), isCancel ? this : nullptr, true); }

void Button::Press() {
  if (auto* b = As<QPushButton>(*this)) {
    if (b->isEnabled()) b->click();
  }
}

// ---- Label ------------------------------------------------------------------------

Label::Label(Form& form, std::string name) : Control(form, std::move(name), ControlKind::Label) {
  auto* label = new QLabel;
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setTextFormat(Qt::PlainText);
  GetImpl().widget = label;
  GetImpl().clickFromMouse = true;
}

void Label::SetAlignment(TextAlign align) {
  if (auto* l = As<QLabel>(*this)) {
    const Qt::Alignment h = align == TextAlign::Left ? Qt::AlignLeft : align == TextAlign::Centre ? Qt::AlignHCenter
                                                                                                   : Qt::AlignRight;
    l->setAlignment(h | Qt::AlignTop);
  }
}

void Label::SetWordWrap(bool wrap) {
  if (auto* l = As<QLabel>(*this)) l->setWordWrap(wrap);
}

void Label::SetTransparent(bool transparent) {
  if (auto* l = As<QLabel>(*this)) l->setAutoFillBackground(!transparent);
}

// ---- Edit -------------------------------------------------------------------------

namespace {

// A multi-line box takes pasted and dropped text through its field's rule:
// a memo keeps line breaks, a tab becomes a space, other control characters
// go, and a declared width holds.
class MultiLineBox : public QPlainTextEdit {
 public:
  text::FieldKind field = text::FieldKind::Memo("");
  bool declared = false;

  // A character without a GBK form, typed or pasted, is refused and named:
  // it would be stored as '?'.
  bool RefusedWithoutGbk(const QString& put) {
    const text::GbkConversion gbk = draw::FromQStringReporting(put);
    if (gbk.missing == 0) return false;
    edit::SayFieldMessage(this, text::NoGbkFormMessage(field, gbk.missing));
    return true;
  }

  void PasteGbk(const QString& pasted) {
    const text::GbkConversion gbk = draw::FromQStringReporting(pasted);
    if (!gbk.Converted()) {
      edit::SayFieldMessage(this, text::NoGbkFormMessage(field, gbk.missing));
      return;
    }
    QTextCursor cursor = textCursor();
    const QString all = toPlainText();
    const QString before = all.left(cursor.selectionStart());
    const QString after = all.mid(cursor.selectionEnd());
    const text::FieldInsertion r = text::InsertIntoField(field, G(before), gbk.text, G(after), true);
    if (!r) {
      edit::SayFieldMessage(this, r.error());
      return;
    }
    insertPlainText(Q(r->text));
  }

 protected:
  void insertFromMimeData(const QMimeData* source) override {
    if (!source || !source->hasText()) return;
    PasteGbk(source->text());
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (RefusedWithoutGbk(e->text())) return;
    QPlainTextEdit::keyPressEvent(e);
  }
  void inputMethodEvent(QInputMethodEvent* e) override {
    if (RefusedWithoutGbk(e->commitString())) e->setCommitString({});
    QPlainTextEdit::inputMethodEvent(e);
  }
};

MultiLineBox* MultiLineOf(const Control& control) {
  return dynamic_cast<MultiLineBox*>(As<QPlainTextEdit>(control));
}

edit::TypedTextValidator* ValidatorOf(QLineEdit* line) {
  return line ? dynamic_cast<edit::TypedTextValidator*>(const_cast<QValidator*>(line->validator())) : nullptr;
}

win::LRESULT EditKeyProc(Edit& edit, const win::WindowProc& previous, win::Hwnd hwnd, win::UINT message,
                         win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_CHAR && edit.OnKeyPress) {
    Control::Impl& impl = edit.GetImpl();
    const unsigned char byte = static_cast<unsigned char>(wParam);
    if (impl.pendingLead.empty() && text::IsLeadByte(byte)) {
      impl.pendingLead.assign(1, static_cast<char>(byte));
      return win::CallWindowProc(previous, hwnd, message, wParam, lParam);
    }
    std::string character = impl.pendingLead + static_cast<char>(byte);
    impl.pendingLead.clear();
    auto keyPress = edit.OnKeyPress;
    if (!keyPress(character)) return 0;  // refused: Qt never sees the character
  }
  if (message == win::WM_KEYDOWN && wParam == win::VK_RETURN && edit.OnEnter) {
    // The box's own Enter routine handles the key: it goes no further, so
    // neither the form's default button nor a button of the window around
    // the box clicks as well.
    Fire(edit.OnEnter);
    return 0;
  }
  return win::CallWindowProc(previous, hwnd, message, wParam, lParam);
}

}  // namespace

namespace detail {
void InstallEditProc(Edit& edit) {
  const win::Hwnd handle = edit.Handle();
  win::WindowProc previous = win::GetWindowProc(handle);
  win::SetWindowProc(handle, [&edit, previous](win::Hwnd h, win::UINT m, win::WPARAM w, win::LPARAM l) {
    return EditKeyProc(edit, previous, h, m, w, l);
  });
}
}  // namespace detail

Edit::Edit(Form& form, std::string name, const EditOptions& options)
    : Control(form, std::move(name), ControlKind::Edit) {
  QObject* guard = GetImpl().guard.get();
  if (options.multiLine) {
    auto* box = new MultiLineBox;
    box->setReadOnly(options.readOnly);
    box->setTabChangesFocus(true);
    GetImpl().widget = box;
    QObject::connect(box, &QPlainTextEdit::textChanged, guard, [this] { Fire(OnChange); });
  } else {
    auto* box = new QLineEdit;
    auto* validator = new edit::TypedTextValidator;
    validator->setParent(box);
    validator->maxBytes = options.maxLengthBytes;
    box->setValidator(validator);
    box->setReadOnly(options.readOnly);
    if (options.password) box->setEchoMode(QLineEdit::Password);
    GetImpl().widget = box;
    QObject::connect(box, &QLineEdit::textChanged, guard, [this] { Fire(OnChange); });
    // The end of the edit shows the text as the field stores it.
    QObject::connect(box, &QLineEdit::editingFinished, guard, [this, box, validator] {
      if (!validator->field) return;
      const std::string shown = G(box->text());
      const std::string committed = text::CommittedFieldText(*validator->field, shown);
      if (committed != shown) ApplyText(committed);
    });
  }
}

void Edit::ApplyText(std::string_view text) {
  if (auto* line = As<QLineEdit>(*this)) {
    edit::TypedTextValidator* validator = ValidatorOf(line);
    if (validator) validator->settingFromProgram = true;
    line->setText(Q(text));
    if (validator) validator->settingFromProgram = false;
  } else if (auto* box = As<QPlainTextEdit>(*this)) {
    box->setPlainText(Q(text));
  }
}

std::string Edit::CurrentText() const {
  if (auto* line = As<QLineEdit>(*this)) return G(line->text());
  if (auto* box = As<QPlainTextEdit>(*this)) return G(box->toPlainText());
  return {};
}

void Edit::SetReadOnly(bool readOnly) {
  if (auto* line = As<QLineEdit>(*this)) line->setReadOnly(readOnly);
  if (auto* box = As<QPlainTextEdit>(*this)) box->setReadOnly(readOnly);
}

bool Edit::ReadOnly() const {
  if (auto* line = As<QLineEdit>(*this)) return line->isReadOnly();
  if (auto* box = As<QPlainTextEdit>(*this)) return box->isReadOnly();
  return false;
}

Edit& SetField(Edit& box, const text::FieldKind& kind) {
  if (auto* line = As<QLineEdit>(box)) {
    if (auto* v = ValidatorOf(line)) v->field = kind;
  } else if (auto* multi = MultiLineOf(box)) {
    multi->field = kind;
    multi->declared = true;
  }
  return box;
}

Edit& SayRefusedKeys(Edit& box) {
  if (auto* line = As<QLineEdit>(box)) {
    if (auto* v = ValidatorOf(line)) v->sayTypedRefusals = true;
  }
  return box;
}

std::optional<text::FieldKind> FieldOf(const Edit& box) {
  if (auto* line = As<QLineEdit>(box)) {
    if (auto* v = ValidatorOf(line)) return v->field;
  } else if (auto* multi = MultiLineOf(box)) {
    if (multi->declared) return multi->field;
  }
  return std::nullopt;
}

void Edit::SetDecimalOnly(bool decimalOnly) {
  // A decimal of the widest range the number rules take.
  if (decimalOnly) {
    SetField(*this, text::FieldKind::Decimal("", 10, -999999999999999, 999999999999999));
  } else if (auto* line = As<QLineEdit>(*this)) {
    if (auto* v = ValidatorOf(line)) v->field.reset();
  }
}

void Edit::SetMaxLengthBytes(int bytes) {
  if (auto* line = As<QLineEdit>(*this)) {
    if (auto* v = ValidatorOf(line)) {
      if (v->field) v->field->widthBytes = bytes;
      v->maxBytes = bytes;
    }
  } else if (auto* box = MultiLineOf(*this)) {
    box->field.widthBytes = bytes;
  }
}

int Edit::MaxLengthBytes() const {
  if (auto* line = As<QLineEdit>(*this)) {
    if (auto* v = ValidatorOf(line)) return v->Kind().widthBytes;
  } else if (auto* box = MultiLineOf(*this)) {
    return box->field.widthBytes;
  }
  return 0;
}

void Edit::SelectAll() {
  if (auto* line = As<QLineEdit>(*this)) line->selectAll();
  if (auto* box = As<QPlainTextEdit>(*this)) box->selectAll();
}

void Edit::TypeText(std::string_view text) {
  const QString typed = Q(text);
  for (qsizetype i = 0; i < typed.size();) {
    const qsizetype n = typed[i].isHighSurrogate() && i + 1 < typed.size() ? 2 : 1;
    if (auto* line = As<QLineEdit>(*this)) {
      line->insert(typed.mid(i, n));
    } else if (auto* box = As<QPlainTextEdit>(*this)) {
      if (!box->isReadOnly()) box->insertPlainText(typed.mid(i, n));
    }
    i += n;
  }
}

void PasteText(Edit& box, std::string_view text) {
  // QLineEdit::paste() inserts the clipboard's text: the same path.
  if (auto* line = As<QLineEdit>(box)) {
    if (!line->isReadOnly()) line->insert(Q(text));
  } else if (auto* multi = MultiLineOf(box)) {
    if (!multi->isReadOnly()) multi->PasteGbk(Q(text));
  }
}

// ---- ComboBox -----------------------------------------------------------------------

namespace {

// Runs a callback when the watched widget is pressed (mouse or key), before
// the widget handles the press.
class PressWatcher : public QObject {
 public:
  PressWatcher(QObject* parent, std::function<void()> pressed) : QObject(parent), m_pressed(std::move(pressed)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::KeyPress) m_pressed();
    return false;
  }

 private:
  std::function<void()> m_pressed;
};

// A user's choice of the item that is selected already counts as a choice:
// OnSelect runs for it too (a list reloads, a report is evaluated again).
// A choice of another item runs OnSelect once, through the index change,
// even when OnSelect puts the index back (a choice refused after a
// question): an index changed since the press makes no second choice.
template <class View, class Signal, class IndexSignal>
void SelectOnEveryChoice(View* view, QWidget* pressed, QObject* guard, Signal choice, IndexSignal changed,
                         std::function<int()> current, std::function<void()> select) {
  auto before = std::make_shared<int>(-2);
  pressed->installEventFilter(new PressWatcher(guard, [before, current] { *before = current(); }));
  QObject::connect(view, changed, guard, [before](int) { *before = -2; });
  QObject::connect(view, choice, guard, [before, current, select](auto) {
    const int was = std::exchange(*before, -2);
    if (was >= 0 && was == current()) select();
  });
}

}  // namespace

namespace {
edit::TypedTextValidator* EnsureComboValidator(QComboBox* box);
}  // namespace

ComboBox::ComboBox(Form& form, std::string name, ComboStyle style)
    : Control(form, std::move(name), ControlKind::ComboBox) {
  auto* box = new QComboBox;
  win::SetComboEditable(*box, style == ComboStyle::DropDown);
  // The edit part takes typed and pasted text through the paste rule.
  EnsureComboValidator(box);
  box->setInsertPolicy(QComboBox::NoInsert);
  GetImpl().widget = box;
  QObject* guard = GetImpl().guard.get();
  QObject::connect(box, &QComboBox::currentIndexChanged, guard, [this](int) { Fire(OnSelect); });
  QObject::connect(box, &QComboBox::editTextChanged, guard, [this](const QString&) { Fire(OnChange); });
  SelectOnEveryChoice(
      box, box, guard, &QComboBox::activated, &QComboBox::currentIndexChanged, [box] { return box->currentIndex(); },
      [this] { Fire(OnSelect); });
}

void ComboBox::AddItem(std::string_view text) {
  if (auto* box = As<QComboBox>(*this)) {
    if (box->count() > 0) {
      box->addItem(Q(text));
      return;
    }
    // Adding to an empty box selects nothing (ListIndex stays -1) and keeps
    // the text of an editable box.
    const QSignalBlocker block(box);
    const QString current = box->currentText();
    box->addItem(Q(text));
    box->setCurrentIndex(-1);
    if (box->isEditable()) box->setEditText(current);
  }
}
void ComboBox::InsertItem(int index, std::string_view text) {
  if (auto* box = As<QComboBox>(*this)) box->insertItem(index, Q(text));
}
void ComboBox::RemoveItem(int index) {
  if (auto* box = As<QComboBox>(*this)) box->removeItem(index);
}
void ComboBox::Clear() {
  if (auto* box = As<QComboBox>(*this)) box->clear();
}
int ComboBox::ItemCount() const {
  auto* box = As<QComboBox>(*this);
  return box ? box->count() : 0;
}
std::string ComboBox::Item(int index) const {
  auto* box = As<QComboBox>(*this);
  return (box && index >= 0 && index < box->count()) ? G(box->itemText(index)) : std::string();
}
int ComboBox::ListIndex() const {
  auto* box = As<QComboBox>(*this);
  return box ? box->currentIndex() : -1;
}
void ComboBox::SetListIndex(int index) {
  if (auto* box = As<QComboBox>(*this)) box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}
int ComboBox::FindItem(std::string_view text) const {
  auto* box = As<QComboBox>(*this);
  return box ? box->findText(Q(text), Qt::MatchExactly) : -1;
}
namespace {

// The validator of an editable combo box's edit part; nullptr for a list.
edit::TypedTextValidator* ComboValidator(QComboBox* box) {
  return box && box->lineEdit() ? ValidatorOf(box->lineEdit()) : nullptr;
}

// Runs `set` with the box's validator taking the text as the program sets it.
template <class Set>
void SetFromProgram(QComboBox* box, Set set) {
  edit::TypedTextValidator* validator = ComboValidator(box);
  if (validator) validator->settingFromProgram = true;
  set();
  if (validator) validator->settingFromProgram = false;
}

}  // namespace

namespace {

// The validator of an editable box's edit part, made on first use; it starts
// from the text the box shows. nullptr for a list.
edit::TypedTextValidator* EnsureComboValidator(QComboBox* box) {
  if (!box || !box->isEditable() || !box->lineEdit()) return nullptr;
  edit::TypedTextValidator* validator = ComboValidator(box);
  if (!validator) {
    validator = new edit::TypedTextValidator;
    validator->setParent(box);
    validator->settingFromProgram = true;
    QString shown = box->currentText();
    int cursor = 0;
    validator->validate(shown, cursor);
    validator->settingFromProgram = false;
    validator->listed = [box](const QString& text) { return box->findText(text, Qt::MatchExactly) >= 0; };
    box->lineEdit()->setValidator(validator);
  }
  return validator;
}

}  // namespace

ComboBox& SetField(ComboBox& box, const text::FieldKind& kind) {
  if (edit::TypedTextValidator* validator = EnsureComboValidator(As<QComboBox>(box))) validator->field = kind;
  return box;
}

std::optional<text::FieldKind> FieldOf(const ComboBox& box) {
  const edit::TypedTextValidator* validator = ComboValidator(As<QComboBox>(box));
  if (!validator) return std::nullopt;
  return validator->field;
}

void ComboBox::SetMaxLengthBytes(int bytes) {
  edit::TypedTextValidator* validator = EnsureComboValidator(As<QComboBox>(*this));
  if (!validator) return;
  if (validator->field) validator->field->widthBytes = bytes;
  validator->maxBytes = bytes;
}

int ComboBox::MaxLengthBytes() const {
  const edit::TypedTextValidator* validator = ComboValidator(As<QComboBox>(*this));
  return validator ? validator->Kind().widthBytes : 0;
}

bool HasEditPart(const ComboBox& box) {
  auto* combo = As<QComboBox>(box);
  return combo && combo->isEditable() && combo->lineEdit();
}

void TypeText(ComboBox& box, std::string_view text) {
  auto* combo = As<QComboBox>(box);
  if (!combo || !combo->lineEdit()) return;
  const QString typed = Q(text);
  for (qsizetype i = 0; i < typed.size();) {
    const qsizetype n = typed[i].isHighSurrogate() && i + 1 < typed.size() ? 2 : 1;
    combo->lineEdit()->insert(typed.mid(i, n));
    i += n;
  }
}

void PasteText(ComboBox& box, std::string_view text) {
  auto* combo = As<QComboBox>(box);
  if (combo && combo->lineEdit()) combo->lineEdit()->insert(Q(text));
}

void ComboBox::ApplyText(std::string_view text) {
  auto* box = As<QComboBox>(*this);
  if (!box) return;
  if (box->isEditable()) {
    SetFromProgram(box, [&] { box->setEditText(Q(text)); });
  } else {
    box->setCurrentIndex(box->findText(Q(text), Qt::MatchExactly));
  }
}
std::string ComboBox::CurrentText() const {
  auto* box = As<QComboBox>(*this);
  return box ? G(box->currentText()) : std::string();
}

// ---- ListBox ---------------------------------------------------------------------------

namespace {

// A list that takes the keyboard focus keeps its selection as it was. Qt
// makes the first row current when a list without a current row gets the
// focus (by Tab, by code, when its window opens), which a window reads as
// the user's choice of that row (报表管理 evaluated its first report on
// opening). An arrow key or a click still chooses a row.
class FocusKeepsChoiceList : public QListWidget {
 public:
  using QListWidget::QListWidget;

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QItemSelectionModel* selection = selectionModel();
    if (!selection || currentIndex().isValid()) {
      QListWidget::focusInEvent(event);
      return;
    }
    {
      const QSignalBlocker block(selection);
      QListWidget::focusInEvent(event);
      selection->clearCurrentIndex();
    }
    viewport()->update();
  }
};

}  // namespace

ListBox::ListBox(Form& form, std::string name, bool checkList)
    : Control(form, std::move(name), ControlKind::ListBox), m_checkList(checkList) {
  auto* list = new FocusKeepsChoiceList;
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  GetImpl().widget = list;
  QObject* guard = GetImpl().guard.get();
  QObject::connect(list, &QListWidget::currentRowChanged, guard, [this](int) { Fire(OnSelect); });
  SelectOnEveryChoice(
      list, list->viewport(), guard, &QListWidget::clicked, &QListWidget::currentRowChanged,
      [list] { return list->currentRow(); }, [this] { Fire(OnSelect); });
  QObject::connect(list, &QListWidget::itemChanged, guard, [this, list](QListWidgetItem* item) {
    if (m_checkList) Fire(OnCheck, list->row(item));
  });
}

namespace {
QListWidgetItem* MakeItem(std::string_view text, bool check) {
  auto* item = new QListWidgetItem(Q(text));
  if (check) {
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  return item;
}
}  // namespace

void ListBox::AddItem(std::string_view text) {
  if (auto* list = As<QListWidget>(*this)) {
    const QSignalBlocker block(list);
    list->addItem(MakeItem(text, m_checkList));
  }
}
void ListBox::InsertItem(int index, std::string_view text) {
  if (auto* list = As<QListWidget>(*this)) {
    const QSignalBlocker block(list);
    list->insertItem(index, MakeItem(text, m_checkList));
  }
}
void ListBox::RemoveItem(int index) {
  if (auto* list = As<QListWidget>(*this)) delete list->takeItem(index);
}
void ListBox::Clear() {
  if (auto* list = As<QListWidget>(*this)) list->clear();
}
int ListBox::ItemCount() const {
  auto* list = As<QListWidget>(*this);
  return list ? list->count() : 0;
}
std::string ListBox::Item(int index) const {
  auto* list = As<QListWidget>(*this);
  QListWidgetItem* item = list ? list->item(index) : nullptr;
  return item ? G(item->text()) : std::string();
}
void ListBox::SetItem(int index, std::string_view text) {
  auto* list = As<QListWidget>(*this);
  if (QListWidgetItem* item = list ? list->item(index) : nullptr) item->setText(Q(text));
}
int ListBox::ListIndex() const {
  auto* list = As<QListWidget>(*this);
  return list ? list->currentRow() : -1;
}
void ListBox::SetListIndex(int index) {
  auto* list = As<QListWidget>(*this);
  if (!list) return;
  list->setCurrentRow(index);
  // Put back while a click is handled (a choice refused after a question),
  // the row would lose the highlight to the pressed item, which Qt selects
  // once the handler returns: the highlight follows the row put back as soon
  // as the click is done, so the list shows the row it holds.
  if (list->selectionMode() != QAbstractItemView::SingleSelection) return;
  QTimer::singleShot(0, list, [list, index] {
    if (list->currentRow() == index && index >= 0) list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  });
}
void ListBox::SetMultiSelect(bool multi) {
  if (auto* list = As<QListWidget>(*this))
    list->setSelectionMode(multi ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
}
bool ListBox::Selected(int index) const {
  auto* list = As<QListWidget>(*this);
  QListWidgetItem* item = list ? list->item(index) : nullptr;
  return item && item->isSelected();
}
void ListBox::SetSelected(int index, bool selected) {
  auto* list = As<QListWidget>(*this);
  if (QListWidgetItem* item = list ? list->item(index) : nullptr) item->setSelected(selected);
}
bool ListBox::Checked(int index) const {
  auto* list = As<QListWidget>(*this);
  QListWidgetItem* item = list ? list->item(index) : nullptr;
  return item && m_checkList && item->checkState() == Qt::Checked;
}
void ListBox::SetChecked(int index, bool checked) {
  auto* list = As<QListWidget>(*this);
  if (QListWidgetItem* item = list ? list->item(index) : nullptr; item && m_checkList)
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}
std::string ListBox::CurrentText() const { return Item(ListIndex()); }

// ---- CheckBox, RadioButton ------------------------------------------------------------------

CheckBox::CheckBox(Form& form, std::string name) : Control(form, std::move(name), ControlKind::CheckBox) {
  auto* box = new CommandToggle<QCheckBox>(*this);
  GetImpl().widget = box;
  QObject::connect(box, &QCheckBox::toggled, GetImpl().guard.get(), [this](bool) { Fire(OnChange); });
  QObject::connect(box, &QCheckBox::clicked, GetImpl().guard.get(), [this, box] {
    if (box->ClickMayRun()) Fire(OnClick);
  });
}
bool CheckBox::Checked() const {
  auto* box = As<QCheckBox>(*this);
  return box && box->isChecked();
}
void CheckBox::SetChecked(bool checked) {
  if (auto* box = As<QCheckBox>(*this)) box->setChecked(checked);
}

RadioButton::RadioButton(Form& form, std::string name) : Control(form, std::move(name), ControlKind::RadioButton) {
  auto* button = new CommandToggle<QRadioButton>(*this);
  GetImpl().widget = button;
  QObject::connect(button, &QRadioButton::toggled, GetImpl().guard.get(), [this](bool) { Fire(OnChange); });
  QObject::connect(button, &QRadioButton::clicked, GetImpl().guard.get(), [this, button] {
    if (button->ClickMayRun()) Fire(OnClick);
  });
}
bool RadioButton::Checked() const {
  auto* button = As<QRadioButton>(*this);
  return button && button->isChecked();
}
void RadioButton::SetChecked(bool checked) {
  auto* button = As<QRadioButton>(*this);
  if (!button) return;
  // A button of an exclusive group refuses to be unchecked while it is the
  // group's checked one; the program's uncheck leaves the group with none
  // checked, as an option button's Value = False does.
  if (!checked && button->isChecked() && button->autoExclusive()) {
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
    return;
  }
  button->setChecked(checked);
}

// ---- PictureBox, Hyperlink ----------------------------------------------------------------------

PictureBox::PictureBox(Form& form, std::string name) : Control(form, std::move(name), ControlKind::PictureBox) {
  auto* label = new QLabel;
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setFrameShape(QFrame::StyledPanel);
  GetImpl().widget = label;
  GetImpl().clickFromMouse = true;
}

void PictureBox::SetPicture(const draw::Bitmap& picture) {
  auto* label = As<QLabel>(*this);
  if (!label) return;
  if (picture.IsNull()) {
    label->clear();
  } else {
    label->setPixmap(QPixmap::fromImage(draw::QtImage(picture)));
  }
}

bool PictureBox::SetPictureBytes(std::string_view bytes) {
  QImage image;
  if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()))) return false;
  if (auto* label = As<QLabel>(*this)) label->setPixmap(QPixmap::fromImage(image));
  return true;
}

void PictureBox::SetStretch(bool stretch) {
  if (auto* label = As<QLabel>(*this)) label->setScaledContents(stretch);
}

bool PictureBox::HasPicture() const {
  auto* label = As<QLabel>(*this);
  return label && !label->pixmap().isNull();
}

Hyperlink::Hyperlink(Form& form, std::string name) : Control(form, std::move(name), ControlKind::Hyperlink) {
  auto* label = new QLabel;
  label->setTextFormat(Qt::PlainText);
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
  label->setPalette(palette);
  label->setCursor(Qt::PointingHandCursor);
  GetImpl().widget = label;
  GetImpl().clickFromMouse = true;
}

void Hyperlink::SetAddress(std::string_view address) {
  if (QWidget* w = WidgetOf(*this)) w->setProperty("yj_address", Q(address));
}

std::string Hyperlink::Address() const {
  QWidget* w = WidgetOf(*this);
  return w ? G(w->property("yj_address").toString()) : std::string();
}

// ---- DatePicker, ColourPicker, ProgressBar -----------------------------------------------------

namespace {

// The date box: a date picked from the calendar, or typed. Typed characters
// go through the date field's rule (field_kind.h): they are gathered while
// they can still become a date and read as one when the typing ends (Enter,
// Tab, leaving the box): "19850301", "1985-03-01" or "1985/3/1" set the date,
// anything else, or nothing, is refused with the field's message and the
// box keeps its date. A paste must be one date. The box never holds a blank.
class TypedDateEdit : public QDateEdit {
 public:
  TypedDateEdit() : QDateEdit(QDate::currentDate()) {}

  // Ends the typing: the date typed, or the message and the old date.
  void FinishTyping() {
    if (!m_typing) return;
    m_typing = false;
    const text::FieldReading r = text::ReadField(m_field, m_typed);
    if (r.ok && !r.empty) {
      const text::DateParts p = text::DateFromSerial(r.value);
      setDate(QDate(p.year, p.month, p.day));
    } else {
      edit::SayFieldMessage(this, r.empty ? m_field.caption + "：不能为空" : r.error);
    }
    lineEdit()->setText(textFromDateTime(dateTime()));
  }
  bool Typing() const { return m_typing; }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->matches(QKeySequence::Paste)) {
      const text::GbkConversion pasted = draw::FromQStringReporting(QApplication::clipboard()->text());
      if (!pasted.Converted()) {
        edit::SayFieldMessage(this, text::NoGbkFormMessage(m_field, pasted.missing));
        return;
      }
      const text::FieldInsertion r = text::InsertIntoField(m_field, "", pasted.text, "", true);
      if (!r) {
        edit::SayFieldMessage(this, r.error());
        return;
      }
      m_typing = true;
      m_typed = r->text;
      FinishTyping();
      return;
    }
    const QString typed = e->text();
    const bool printable = typed.size() == 1 && typed[0].unicode() >= 0x20 && typed[0].unicode() != 0x7F &&
                           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (printable) {
      if (!m_typing) {
        m_typing = true;
        m_typed.clear();
      }
      const text::GbkConversion key = draw::FromQStringReporting(typed);
      if (!key.Converted()) {
        edit::SayFieldMessage(this, text::NoGbkFormMessage(m_field, key.missing));
        return;
      }
      const text::FieldInsertion r = text::InsertIntoField(m_field, m_typed, key.text, "", false);
      if (r) m_typed += r->text;
      lineEdit()->setText(Q(m_typed));
      return;
    }
    if (m_typing) {
      switch (e->key()) {
        case Qt::Key_Backspace:
          if (!m_typed.empty()) m_typed.erase(text::CharBoundaryAtOrBefore(m_typed, m_typed.size() - 1));
          lineEdit()->setText(Q(m_typed));
          return;
        case Qt::Key_Escape:
          m_typing = false;
          lineEdit()->setText(textFromDateTime(dateTime()));
          return;
        default:
          FinishTyping();
          break;
      }
    }
    QDateEdit::keyPressEvent(e);
  }
  void focusOutEvent(QFocusEvent* e) override {
    FinishTyping();
    QDateEdit::focusOutEvent(e);
  }
  void hideEvent(QHideEvent* e) override {
    FinishTyping();
    QDateEdit::hideEvent(e);
  }
  // While typing the text is the typist's, not a date to take yet.
  QValidator::State validate(QString& input, int& pos) const override {
    return m_typing ? QValidator::Intermediate : QDateEdit::validate(input, pos);
  }

 private:
  text::FieldKind m_field = text::FieldKind::Date("日期");
  bool m_typing = false;
  std::string m_typed;
};

}  // namespace

DatePicker::DatePicker(Form& form, std::string name) : Control(form, std::move(name), ControlKind::DatePicker) {
  auto* edit = new TypedDateEdit;
  edit->setDisplayFormat("yyyy-MM-dd");
  edit->setCalendarPopup(true);
  GetImpl().widget = edit;
  QObject::connect(edit, &QDateEdit::dateChanged, GetImpl().guard.get(), [this](const QDate&) { Fire(OnChange); });
}

Date DatePicker::Value() const {
  auto* edit = As<QDateEdit>(*this);
  if (!edit) return {};
  if (auto* typed = dynamic_cast<TypedDateEdit*>(edit)) typed->FinishTyping();
  const QDate d = edit->date();
  return {d.year(), d.month(), d.day()};
}

void DatePicker::SetValue(const Date& date) {
  if (auto* edit = As<QDateEdit>(*this)) {
    const QDate d(date.year, date.month, date.day);
    if (d.isValid()) edit->setDate(d);
  }
}

std::string DatePicker::CurrentText() const {
  const Date d = Value();
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buffer;
}

void DatePicker::ApplyText(std::string_view text) {
  const QDate d = QDate::fromString(Q(text), "yyyy-MM-dd");
  if (d.isValid()) SetValue({d.year(), d.month(), d.day()});
}

namespace {
void PaintSwatch(QPushButton* button, Colour c) {
  button->setStyleSheet(QString("background-color: rgb(%1,%2,%3); border: 1px solid #808080;")
                            .arg(c & 0xFF)
                            .arg((c >> 8) & 0xFF)
                            .arg((c >> 16) & 0xFF));
}
}  // namespace

ColourPicker::ColourPicker(Form& form, std::string name)
    : Control(form, std::move(name), ControlKind::ColourPicker) {
  auto* button = new CommandButton<QPushButton>;
  PaintSwatch(button, m_colour);
  GetImpl().widget = button;
  QObject::connect(button, &QPushButton::clicked, GetImpl().guard.get(), [this] {
    if (!detail::MayRunCommand(*this)) return;
    Fire(OnClick);
    if (auto chosen = ChooseColour(OwnerForm().Handle(), m_colour); chosen && *chosen != m_colour) {
      SetValue(*chosen);
    }
  });
}

Colour ColourPicker::Value() const { return m_colour; }

void ColourPicker::SetValue(Colour colour) {
  const bool changed = colour != m_colour;
  m_colour = colour & 0xFFFFFF;
  if (auto* button = As<QPushButton>(*this)) PaintSwatch(button, m_colour);
  if (changed) Fire(OnChange);
}

ProgressBar::ProgressBar(Form& form, std::string name) : Control(form, std::move(name), ControlKind::ProgressBar) {
  auto* bar = new QProgressBar;
  bar->setTextVisible(false);
  bar->setRange(0, 100);
  bar->setValue(0);
  GetImpl().widget = bar;
}
void ProgressBar::SetRange(int minimum, int maximum) {
  if (auto* bar = As<QProgressBar>(*this)) bar->setRange(minimum, std::max(minimum, maximum));
}
void ProgressBar::SetValue(int value) {
  if (auto* bar = As<QProgressBar>(*this)) bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
}
int ProgressBar::Value() const {
  auto* bar = As<QProgressBar>(*this);
  return bar ? bar->value() : 0;
}
int ProgressBar::Minimum() const {
  auto* bar = As<QProgressBar>(*this);
  return bar ? bar->minimum() : 0;
}
int ProgressBar::Maximum() const {
  auto* bar = As<QProgressBar>(*this);
  return bar ? bar->maximum() : 0;
}

// ---- StatusBar, ToolBar --------------------------------------------------------------------------

StatusBar::StatusBar(Form& form, std::string name) : Control(form, std::move(name), ControlKind::StatusBar) {
  auto* bar = new QStatusBar;
  bar->setSizeGripEnabled(false);
  GetImpl().widget = bar;
}

int StatusBar::AddPanel(int widthPx, std::string_view text) {
  auto* bar = As<QStatusBar>(*this);
  if (!bar) return -1;
  auto* panel = new QLabel(Q(text));
  panel->setObjectName(QString("panel%1").arg(PanelCount()));
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  if (widthPx >= 0) {
    panel->setFixedWidth(widthPx);
    bar->addWidget(panel, 0);
  } else {
    bar->addWidget(panel, 1);
  }
  return PanelCount() - 1;
}

namespace {
QLabel* Panel(QStatusBar* bar, int index) {
  return bar ? bar->findChild<QLabel*>(QString("panel%1").arg(index), Qt::FindDirectChildrenOnly) : nullptr;
}
}  // namespace

void StatusBar::SetPanelText(int index, std::string_view text) {
  if (QLabel* panel = Panel(As<QStatusBar>(*this), index)) panel->setText(Q(text));
}
std::string StatusBar::PanelText(int index) const {
  QLabel* panel = Panel(As<QStatusBar>(*this), index);
  return panel ? G(panel->text()) : std::string();
}
int StatusBar::PanelCount() const {
  auto* bar = As<QStatusBar>(*this);
  return bar ? static_cast<int>(bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).size()) : 0;
}

ToolBar::ToolBar(Form& form, std::string name) : Control(form, std::move(name), ControlKind::ToolBar) {
  auto* bar = new QToolBar;
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  GetImpl().widget = bar;
}

int ToolBar::AddButton(int id, std::string_view caption, std::string_view tooltip) {
  auto* bar = As<QToolBar>(*this);
  if (!bar) return -1;
  QAction* action = bar->addAction(Q(caption));
  action->setData(id);
  if (!tooltip.empty()) action->setToolTip(Q(tooltip));
  QObject::connect(action, &QAction::triggered, GetImpl().guard.get(), [this, id] {
    if (OnButton && detail::MayRunCommand(*this)) Fire(OnButton, id);
  });
  return static_cast<int>(bar->actions().size()) - 1;
}

void ToolBar::AddSeparator() {
  if (auto* bar = As<QToolBar>(*this)) bar->addSeparator();
}

namespace {
QAction* ActionOf(QToolBar* bar, int id) {
  if (!bar) return nullptr;
  for (QAction* action : bar->actions()) {
    if (!action->isSeparator() && action->data().toInt() == id) return action;
  }
  return nullptr;
}
}  // namespace

void ToolBar::SetButtonEnabled(int id, bool enabled) {
  if (QAction* action = ActionOf(As<QToolBar>(*this), id)) action->setEnabled(enabled);
}

void ToolBar::PressButton(int id) {
  if (QAction* action = ActionOf(As<QToolBar>(*this), id); action && action->isEnabled()) action->trigger();
}

// ---- Timer ---------------------------------------------------------------------------------------

Timer::~Timer() { SetEnabled(false); }

void Timer::SetInterval(int ms) {
  m_intervalMs = std::max(1, ms);
  if (m_id) {
    SetEnabled(false);
    SetEnabled(true);
  }
}

void Timer::SetEnabled(bool enabled) {
  if (enabled && !m_id) {
    m_id = win::StartCallbackTimer(m_intervalMs, [this] { Fire(OnTimer); });
  } else if (!enabled && m_id) {
    win::StopCallbackTimer(m_id);
    m_id = 0;
  }
}

// ---- Balloon tips -----------------------------------------------------------------------------------

namespace {
std::optional<BalloonTip>& Balloon() {
  static std::optional<BalloonTip> balloon;
  return balloon;
}
int g_balloonTimer = 0;
}  // namespace

void ShowBalloonTip(const Control& control, std::string_view title, std::string_view text, int icon, int timeoutMs) {
  QWidget* widget = WidgetOf(control);
  if (!widget) return;
  if (g_balloonTimer) win::StopCallbackTimer(g_balloonTimer);
  Balloon() = BalloonTip{control.Name(), std::string(title), std::string(text), icon};
  QString shown = Q(text);
  if (!title.empty()) shown = "<b>" + Q(title).toHtmlEscaped() + "</b><br>" + shown.toHtmlEscaped();
  QToolTip::showText(widget->mapToGlobal(QPoint(widget->width() / 2, widget->height())), shown, widget);
  g_balloonTimer = win::StartCallbackTimer(std::max(1, timeoutMs), [] {
    win::StopCallbackTimer(g_balloonTimer);
    g_balloonTimer = 0;
    Balloon().reset();
    QToolTip::hideText();
  });
}

std::optional<BalloonTip> ShownBalloonTip() { return Balloon(); }

}  // namespace yj::forms
