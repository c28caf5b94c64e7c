// Driving the in-place editors of table cells and tree nodes as a user
// does, for the tests that go over every editor of a window (fields.h).
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include "platform/draw/qt_bridge.h"
#include "platform/edit/typed_text_validator.h"
#include "platform/forms/fields.h"
#include "platform/forms/forms_internal.h"
#include "platform/forms/table_control.h"
#include "platform/forms/tree_box.h"
#include "platform/win/message_loop.h"

namespace yj::forms {

namespace {

// The open in-place editor of a table or tree; nullptr when none is open
// (a closed one is hidden at once, and deleted later).
QLineEdit* ItemEditor(const Control& control) {
  auto* view = qobject_cast<QAbstractItemView*>(detail::WidgetOf(control));
  if (!view) return nullptr;
  for (QLineEdit* line : view->viewport()->findChildren<QLineEdit*>()) {
    if (!line->isHidden() &&
        (line->objectName() == QStringLiteral("单元格编辑框") || line->objectName() == QStringLiteral("节点编辑框")))
      return line;
  }
  return nullptr;
}

void InsertKeyByKey(QLineEdit* line, const QString& typed) {
  for (qsizetype i = 0; i < typed.size();) {
    const qsizetype n = typed[i].isHighSurrogate() && i + 1 < typed.size() ? 2 : 1;
    line->insert(typed.mid(i, n));
    i += n;
  }
}

}  // namespace

namespace detail {

QLineEdit* MakeItemEditor(QWidget* parent, const text::FieldKind& field, const QString& name) {
  auto* line = new QLineEdit(parent);
  line->setObjectName(name);
  auto* rule = new edit::TypedTextValidator;
  rule->setParent(line);
  rule->field = field;
  line->setValidator(rule);
  return line;
}

void SetItemEditorText(QWidget* editor, std::string_view gbk) {
  auto* line = qobject_cast<QLineEdit*>(editor);
  if (!line) return;
  auto* rule = dynamic_cast<edit::TypedTextValidator*>(const_cast<QValidator*>(line->validator()));
  if (rule) rule->settingFromProgram = true;
  line->setText(draw::ToQString(gbk));
  if (rule) rule->settingFromProgram = false;
}

std::optional<std::string> CommittedItemEditorText(QWidget* editor, const text::FieldKind& field) {
  auto* line = qobject_cast<QLineEdit*>(editor);
  if (!line) return std::nullopt;
  // The editor's rule took every character, so each has a GBK form.
  const text::FieldReading read = text::ReadField(field, text::CommittedFieldText(field, draw::HeldText(line->text())));
  if (!read.ok && !(read.empty && field.IsNumber())) {
    edit::SayFieldMessage(line->parentWidget(), read.error);
    return std::nullopt;
  }
  return field.IsNumber() && read.empty ? std::string() : read.stored;
}

}  // namespace detail

bool BeginNodeEdit(TreeBox& tree, TreeNode node) {
  tree.EditNodeText(node);
  return ItemEditor(tree) != nullptr;
}

bool HasItemEditor(const Control& control) { return ItemEditor(control) != nullptr; }

void TypeIntoItemEditor(Control& control, std::string_view text) {
  if (QLineEdit* line = ItemEditor(control)) InsertKeyByKey(line, draw::ToQString(text));
}

void PasteIntoItemEditor(Control& control, std::string_view text) {
  if (QLineEdit* line = ItemEditor(control)) line->insert(draw::ToQString(text));
}

void PasteUtf8IntoItemEditor(Control& control, std::string_view utf8) {
  if (QLineEdit* line = ItemEditor(control))
    line->insert(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string ItemEditorText(const Control& control) {
  const QLineEdit* line = ItemEditor(control);
  return line ? draw::HeldText(line->text()) : std::string();
}

void EndItemEdit(Control& control, bool commit) {
  QLineEdit* line = ItemEditor(control);
  if (!line) return;
  QKeyEvent press(QEvent::KeyPress, commit ? Qt::Key_Return : Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(line, &press);
  win::PumpMessages();  // the view commits and closes the editor from its queue
}

}  // namespace yj::forms
