// The plain message box, the input box and the common dialogs: each asks the
// modal seam first and otherwise shows a Qt dialog with a handle, disabling
// its owner and serving every window in its own modal loop until it is gone.
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QWindow>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

#include "platform/draw/qt_bridge.h"
#include "platform/edit/typed_text_validator.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/field_input_box.h"
#include "platform/forms/file_list_texts.h"
#include "platform/forms/forms_internal.h"
#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"
#include "platform/fs/owned_folders.h"
#include "platform/win/message_loop.h"
#include "platform/win/placement.h"
#include "platform/win/qt_window.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

namespace yj::forms {

using detail::G;
using detail::Q;

namespace {

constexpr const char* DialogClass = "#32770";

// Centred over `over` (win::PlacementOwner) at the dialog's present size,
// inside the work area. Window rectangles are client rectangles, and a
// window moves by its frame: the frame's margin is taken off.
void CentreOver(QDialog* dialog, win::Hwnd over) {
  const win::Rect place = win::PlaceOverOwner(over, dialog->width(), dialog->height());
  const QPoint frame = dialog->geometry().topLeft() - dialog->pos();
  dialog->move(place.left - frame.x(), place.top - frame.y());
}

// Where the user looks: the dialog centred over the window it belongs to
// (the active window when it names none), kept in front of that window by
// the window system, and titled (an empty title takes that window's
// caption).
void PlaceOver(QDialog* dialog, win::Hwnd over) {
  dialog->adjustSize();
  CentreOver(dialog, over);
  QWidget* overWidget = win::WidgetOf(over);
  if (!overWidget) return;
  overWidget = overWidget->window();
  if (dialog->windowTitle().isEmpty()) dialog->setWindowTitle(overWidget->windowTitle());
  dialog->winId();
  if (overWidget->windowHandle() && dialog->windowHandle())
    dialog->windowHandle()->setTransientParent(overWidget->windowHandle());
}

// Shows a heap dialog modally through the window system and answers the code
// `result` holds when the dialog is gone (the dialog's finished() sets it).
int RunDialog(QDialog* dialog, win::Hwnd owner, const int& result) {
  const win::Hwnd handle = win::AttachWidget(dialog, DialogClass);
  QObject::connect(dialog, &QDialog::finished, dialog, [handle](int) { win::DestroyWindow(handle); });
  const win::Hwnd over = win::PlacementOwner(owner);
  PlaceOver(dialog, over);
  win::SetWindowText(handle, G(dialog->windowTitle()));  // the title the window system reports
  const bool ownerWasEnabled = owner && win::IsWindowEnabled(owner);
  if (owner) win::EnableWindow(owner, false);
  dialog->show();
  CentreOver(dialog, over);  // at the size it took on showing
  dialog->raise();
  dialog->activateWindow();
  win::RunModalLoop(handle);
  if (ownerWasEnabled && win::IsWindow(owner)) {
    win::EnableWindow(owner, true);
    win::SetActiveWindow(owner);
  }
  return result;
}

int ClosedCodeOf(std::uint32_t flags) {
  switch (flags & 0xF) {
    case win::MB_OK: return win::IDOK;
    case win::MB_YESNO: return win::IDNO;
    case win::MB_ABORTRETRYIGNORE: return win::IDABORT;
    default: return win::IDCANCEL;
  }
}

struct ButtonDef {
  const char* caption;
  int code;
};

std::vector<ButtonDef> ButtonsOf(std::uint32_t flags) {
  switch (flags & 0xF) {
    case win::MB_OKCANCEL: return {{"确定", win::IDOK}, {"取消", win::IDCANCEL}};
    case win::MB_ABORTRETRYIGNORE: return {{"中止", win::IDABORT}, {"重试", win::IDRETRY}, {"忽略", win::IDIGNORE}};
    case win::MB_YESNOCANCEL: return {{"是", win::IDYES}, {"否", win::IDNO}, {"取消", win::IDCANCEL}};
    case win::MB_YESNO: return {{"是", win::IDYES}, {"否", win::IDNO}};
    case win::MB_RETRYCANCEL: return {{"重试", win::IDRETRY}, {"取消", win::IDCANCEL}};
    default: return {{"确定", win::IDOK}};
  }
}

QMessageBox::Icon IconOf(std::uint32_t flags) {
  switch (flags & 0xF0) {
    case win::MB_ICONHAND: return QMessageBox::Critical;
    case win::MB_ICONQUESTION: return QMessageBox::Question;
    case win::MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case win::MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// "描述|*.a;*.b|描述2|*.c" -> Qt's "描述 (*.a *.b);;描述2 (*.c)".
QString QtFilter(std::string_view filter) {
  QStringList parts = Q(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    out << parts[i] + " (" + patterns + ")";
  }
  return out.join(";;");
}

QString NativeOf(std::string_view programPath) {
  if (programPath.empty()) return {};
  return QString::fromStdString(fs::NativePathUtf8(programPath));
}

// A chosen file as a program path; a name with a character GBK cannot hold
// has none (`missing` names it), and the choice is refused with it.
text::GbkConversion ProgramOf(const QString& native) {
  return fs::ProgramPath(std::filesystem::path(native.toStdU16String()));
}

win::Question MakeQuestion(win::QuestionKind kind, win::Hwnd owner, std::string_view title, std::string_view text) {
  win::Question q;
  q.kind = kind;
  q.owner = owner;
  q.title = std::string(title);
  q.text = std::string(text);
  q.closedCode = win::DialogCancelled;
  return q;
}

// The file a save dialog answers, judged where the write will land: a file
// the program owns (owned_folders.h) is refused with a message and answers
// as cancelled. A relative answer is taken inside the program folder, where
// it was judged (never in the process's current folder), so the file judged
// is the file written.
std::optional<std::string> JudgedSaveTarget(win::Hwnd owner, std::string_view title, const std::string& answer) {
  if (const std::string refusal = fs::OwnedTargetRefusal(answer); !refusal.empty()) {
    MessageBox(owner, refusal, title, win::MB_ICONEXCLAMATION);
    return std::nullopt;
  }
  return fs::NativePath(answer).is_absolute() ? answer : fs::InProgramFolder(answer);
}

// The file dialog. Saving, it refuses a file the program owns while it is
// still open, before Qt asks whether to replace it, so the user picks
// another place at once.
class FileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

 protected:
  void accept() override {
    const QStringList files = selectedFiles();
    if (acceptMode() == QFileDialog::AcceptSave && !files.isEmpty() && !QFileInfo(files.front()).isDir()) {
      const std::string refusal = fs::OwnedNativeTargetRefusal(std::filesystem::path(files.front().toStdU16String()));
      if (!refusal.empty()) {
        MessageBox(win::HandleOf(this), refusal, G(windowTitle()), win::MB_ICONEXCLAMATION);
        return;
      }
    }
    QFileDialog::accept();
  }
};

std::optional<std::string> FileQuestion(win::QuestionKind kind, win::Hwnd owner, std::string_view title,
                                        std::string_view filter, std::string_view initialPath) {
  win::Question q = MakeQuestion(kind, owner, title, {});
  q.filter = std::string(filter);
  q.defaultText = std::string(initialPath);
  const bool saving = kind == win::QuestionKind::SaveFile;
  if (auto reply = win::BeginQuestion(q)) {
    if (reply->code != win::DialogAccepted) return std::nullopt;
    if (saving) return JudgedSaveTarget(owner, title, reply->text);
    return reply->text;
  }
  auto* dialog = new FileDialog(nullptr, Q(title));
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  if (kind == win::QuestionKind::BrowseFolder) {
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    if (!initialPath.empty()) dialog->setDirectory(NativeOf(initialPath));
  } else {
    dialog->setNameFilter(QtFilter(filter));
    dialog->setAcceptMode(kind == win::QuestionKind::SaveFile ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(kind == win::QuestionKind::SaveFile ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!initialPath.empty()) dialog->selectFile(NativeOf(initialPath));
  }
  // The commands and labels a person reads and presses speak the program's
  // language (Qt's own texts are English).
  dialog->setLabelText(QFileDialog::LookIn, Q("查找范围："));
  dialog->setLabelText(QFileDialog::FileName, Q(kind == win::QuestionKind::BrowseFolder ? "文件夹：" : "文件名："));
  dialog->setLabelText(QFileDialog::FileType, Q("文件类型："));
  dialog->setLabelText(QFileDialog::Accept, Q(kind == win::QuestionKind::SaveFile       ? "保存"
                                              : kind == win::QuestionKind::BrowseFolder ? "确定"
                                                                                        : "打开"));
  dialog->setLabelText(QFileDialog::Reject, Q("取消"));
  UseProgramFileListTexts(*dialog);
  auto state = std::make_shared<win::Reply>();
  state->code = win::DialogCancelled;
  auto missing = std::make_shared<char32_t>(0);
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, state, missing](int r) {
    if (r == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
      const text::GbkConversion chosen = ProgramOf(dialog->selectedFiles().front());
      if (!chosen.Converted()) {
        *missing = chosen.missing;
        return;
      }
      state->code = win::DialogAccepted;
      state->text = chosen.text;
    }
  });
  RunDialog(dialog, owner, state->code);
  const win::Reply reply = *state;
  win::EndQuestion(reply);
  // A file whose name GBK cannot hold could not be named again: the choice
  // is refused with the character, never taken with '?' in its place.
  if (*missing != 0) MessageBox(owner, text::NoGbkFormMessage(text::FieldKind::Text("文件名", 0), *missing), "", 0);
  if (reply.code != win::DialogAccepted) return std::nullopt;
  if (saving) return JudgedSaveTarget(owner, title, reply.text);
  return reply.text;
}

}  // namespace

int MessageBox(win::Hwnd owner, std::string_view text, std::string_view title, std::uint32_t flags) {
  win::Question q = MakeQuestion(win::QuestionKind::MessageBox, owner, title, text);
  q.buttons = static_cast<int>(flags & 0xF);
  q.icon = static_cast<int>(flags & 0xF0);
  q.closedCode = ClosedCodeOf(flags);
  if (q.icon) win::MessageBeep(static_cast<std::uint32_t>(q.icon));
  if (auto reply = win::BeginQuestion(q)) return reply->code;

  detail::StartForms();
  auto* box = new QMessageBox(IconOf(flags), Q(title), Q(text));
  auto result = std::make_shared<int>(q.closedCode);
  const std::vector<ButtonDef> buttons = ButtonsOf(flags);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    QPushButton* button = box->addButton(Q(buttons[i].caption), QMessageBox::ActionRole);
    const int code = buttons[i].code;
    QObject::connect(button, &QPushButton::clicked, box, [code, result] { *result = code; });
    const std::size_t defaultIndex = (flags & 0x200) ? 2 : (flags & 0x100) ? 1 : 0;
    if (i == defaultIndex) box->setDefaultButton(button);
    if (code == q.closedCode) box->setEscapeButton(button);  // Esc gives the cancelling answer
  }
  const int answer = RunDialog(box, owner, *result);
  win::Reply reply;
  reply.code = answer;
  win::EndQuestion(reply);
  return answer;
}

namespace {

// The field of the input box asked last, for LastInputBoxField.
std::optional<text::FieldKind>& LastField() {
  static std::optional<text::FieldKind> field;
  return field;
}

// An answer as its field reads it: the text to store, or the field's
// message (a control character or a line break named, a number out of its
// range with the range).
text::FieldReading ReadAnswer(const text::FieldKind& field, const text::GbkConversion& answer) {
  if (answer.missing != 0) {
    text::FieldReading refused;
    refused.error = text::NoGbkFormMessage(field, answer.missing);
    return refused;
  }
  return text::ReadField(field, answer.text);
}

// The input box. Typing and pasting follow the field's rule; 确定 on an
// answer the field does not hold says the field's message and leaves the
// box open with the answer in it, so nothing typed is lost. A scripted
// answer is read the same way: refused with the message, the box then
// answering as cancelled.
InputResult AskInput(win::Hwnd owner, std::string_view prompt, std::string_view title, std::string_view defaultText,
                     bool masked, const text::FieldKind& field) {
  win::Question q = MakeQuestion(win::QuestionKind::InputBox, owner, title, prompt);
  q.defaultText = std::string(defaultText);
  LastField() = field;
  if (auto reply = win::BeginQuestion(q)) {
    if (reply->code != win::DialogAccepted) return {};
    const text::FieldReading reading = ReadAnswer(field, {reply->text, 0});
    if (!reading.ok) {
      MessageBox(owner, reading.error, title, win::MB_ICONEXCLAMATION);
      return {};
    }
    return {true, reading.stored};
  }
  detail::StartForms();
  auto* dialog = new QDialog;
  dialog->setWindowTitle(Q(title));
  auto* layout = new QVBoxLayout(dialog);
  auto* label = new QLabel(Q(prompt));
  label->setWordWrap(true);
  auto* edit = new QLineEdit(Q(defaultText));
  if (masked) edit->setEchoMode(QLineEdit::Password);
  auto* validator = new edit::TypedTextValidator;
  validator->field = field;
  validator->setParent(edit);
  validator->settingFromProgram = true;
  edit->setValidator(validator);
  edit->setText(Q(defaultText));
  validator->settingFromProgram = false;
  edit->selectAll();
  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton(Q("确定"), QDialogButtonBox::AcceptRole);
  buttons->addButton(Q("取消"), QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  layout->addWidget(label);
  layout->addWidget(edit);
  layout->addWidget(buttons);
  dialog->resize(360, dialog->sizeHint().height());
  edit->setFocus();  // keys typed while the box opens go to the box's edit
  auto state = std::make_shared<win::Reply>();
  state->code = win::DialogCancelled;
  const std::string boxTitle(title);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, edit, state, field, boxTitle] {
    const text::FieldReading reading = ReadAnswer(field, draw::FromQStringReporting(edit->text()));
    if (!reading.ok) {
      MessageBox(win::HandleOf(dialog), reading.error, boxTitle, win::MB_ICONEXCLAMATION);
      edit->setFocus();
      return;
    }
    state->code = win::DialogAccepted;
    state->text = reading.stored;
    dialog->accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  const int answer = RunDialog(dialog, owner, state->code);
  InputResult out{answer == win::DialogAccepted, answer == win::DialogAccepted ? state->text : std::string()};
  win::Reply reply;
  reply.code = answer;
  reply.text = out.text;
  win::EndQuestion(reply);
  return out;
}

}  // namespace

InputResult InputBox(win::Hwnd owner, std::string_view prompt, std::string_view title, std::string_view defaultText,
                     bool masked) {
  return AskInput(owner, prompt, title, defaultText, masked, PlainInputField());
}

InputResult InputBox(win::Hwnd owner, std::string_view prompt, std::string_view title, std::string_view defaultText,
                     const text::FieldKind& field, bool masked) {
  return AskInput(owner, prompt, title, defaultText, masked, field);
}

text::FieldKind PlainInputField() { return text::FieldKind::Text("", 0); }

std::optional<text::FieldKind> LastInputBoxField() { return LastField(); }

std::optional<std::string> OpenFileDialog(win::Hwnd owner, std::string_view title, std::string_view filter,
                                          std::string_view initialPath) {
  return FileQuestion(win::QuestionKind::OpenFile, owner, title, filter, initialPath);
}

std::optional<std::string> SaveFileDialog(win::Hwnd owner, std::string_view title, std::string_view filter,
                                          std::string_view initialPath) {
  return FileQuestion(win::QuestionKind::SaveFile, owner, title, filter, initialPath);
}

std::optional<std::string> BrowseForFolder(win::Hwnd owner, std::string_view prompt, std::string_view initialFolder) {
  return FileQuestion(win::QuestionKind::BrowseFolder, owner, prompt, {}, initialFolder);
}

std::optional<Colour> ChooseColour(win::Hwnd owner, Colour initial) {
  win::Question q = MakeQuestion(win::QuestionKind::ChooseColour, owner, "颜色", {});
  if (auto reply = win::BeginQuestion(q)) {
    if (reply->code != win::DialogAccepted) return std::nullopt;
    return reply->colour & 0xFFFFFF;
  }
  detail::StartForms();
  auto* dialog = new QColorDialog(QColor(int(initial & 0xFF), int((initial >> 8) & 0xFF), int((initial >> 16) & 0xFF)));
  dialog->setOption(QColorDialog::DontUseNativeDialog, true);
  auto state = std::make_shared<win::Reply>();
  state->code = win::DialogCancelled;
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, state](int r) {
    if (r != QDialog::Accepted) return;
    const QColor c = dialog->selectedColor();
    state->code = win::DialogAccepted;
    state->colour =
        static_cast<Colour>(c.red()) | (static_cast<Colour>(c.green()) << 8) | (static_cast<Colour>(c.blue()) << 16);
  });
  RunDialog(dialog, owner, state->code);
  const win::Reply reply = *state;
  win::EndQuestion(reply);
  if (reply.code != win::DialogAccepted) return std::nullopt;
  return reply.colour;
}

std::optional<win::FontChoice> ChooseFont(win::Hwnd owner, const win::FontChoice& initial) {
  win::Question q = MakeQuestion(win::QuestionKind::ChooseFont, owner, "字体", initial.name);
  if (auto reply = win::BeginQuestion(q)) {
    if (reply->code != win::DialogAccepted) return std::nullopt;
    return reply->font;
  }
  detail::StartForms();
  QFont start;
  if (auto face = draw::ResolveFontFamily(Q(initial.name))) start.setFamilies({*face});
  start.setPointSizeF(initial.sizePt > 0 ? initial.sizePt : 9);
  start.setBold(initial.bold);
  start.setItalic(initial.italic);
  auto* dialog = new QFontDialog(start);
  dialog->setOption(QFontDialog::DontUseNativeDialog, true);
  auto state = std::make_shared<win::Reply>();
  state->code = win::DialogCancelled;
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, initial, state](int r) {
    if (r != QDialog::Accepted) return;
    const QFont f = dialog->selectedFont();
    // A family name GBK cannot hold names no face the program could ask
    // for again: the choice is not taken, as if cancelled.
    const text::GbkConversion family = draw::FromQStringReporting(f.family());
    if (!family.Converted()) return;
    state->code = win::DialogAccepted;
    state->font = initial;
    state->font.name = family.text;
    state->font.sizePt = f.pointSizeF();
    state->font.bold = f.bold();
    state->font.italic = f.italic();
    state->font.underline = f.underline();
    state->font.strikeout = f.strikeOut();
  });
  RunDialog(dialog, owner, state->code);
  const win::Reply reply = *state;
  win::EndQuestion(reply);
  if (reply.code != win::DialogAccepted) return std::nullopt;
  return reply.font;
}

bool PressDialogButton(win::Hwnd dialog, std::string_view caption) {
  QWidget* widget = win::WidgetOf(dialog);
  if (!widget) return false;
  const QString wanted = Q(caption);
  for (QAbstractButton* button : widget->findChildren<QAbstractButton*>()) {
    QString text = button->text();
    text.remove('&');
    if (text == wanted && button->isEnabled() && button->isVisible()) {
      button->click();
      return true;
    }
  }
  return false;
}

bool SetDialogEditText(win::Hwnd dialog, std::string_view text) {
  QWidget* widget = win::WidgetOf(dialog);
  if (!widget) return false;
  const QList<QLineEdit*> edits = widget->findChildren<QLineEdit*>();
  if (edits.size() != 1) return false;
  edits.front()->setText(Q(text));
  return true;
}

}  // namespace yj::forms
