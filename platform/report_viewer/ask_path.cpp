// The save-file question of the viewer and the preview.
#include "platform/report_viewer/ask_path.h"

#include <QtWidgets/QFileDialog>

#include "platform/draw/qt_bridge.h"
#include "platform/forms/dialogs.h"
#include "platform/fs/native_path.h"
#include "platform/text/field_kind.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"

namespace yj::report::detail {

// There are two paths: a scripted reply when BeginQuestion returns one, or else the real Qt save
// dialog, whose outcome is reported back through EndQuestion.
std::optional<std::string> AskSavePath(QWidget* owner, std::string_view title, std::string_view filter,
                                       std::string_view defaultName) {
  win::Question question;
  question.kind = win::QuestionKind::SaveFile;
  question.owner = win::HandleOf(owner);
  question.title = std::string(title);
  question.defaultText = std::string(defaultName);
  question.filter = std::string(filter);
  if (auto reply = win::BeginQuestion(question)) {
    // A scripted accept with empty text counts as a cancel.
    if (reply->code != win::DialogAccepted || reply->text.empty()) return std::nullopt;
    return reply->text;
  }
  // "描述|*.ext" -> "描述 (*.ext)"
  const QString f = yj::draw::ToQString(filter);
  const QStringList parts = f.split(QLatin1Char('|'));
  QStringList qtFilters;
  // Parts pair up as description and pattern, and an unpaired last part is dropped; ';' between
  // patterns becomes a space, so "表格|*.xls;*.xlsx" becomes "表格 (*.xls *.xlsx)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    qtFilters << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                     QLatin1Char(')');
  }
  const QString chosen = QFileDialog::getSaveFileName(owner, yj::draw::ToQString(title), yj::draw::ToQString(defaultName),
                                                      qtFilters.join(QStringLiteral(";;")));
  win::Reply answer;
  answer.code = chosen.isEmpty() ? win::DialogCancelled : win::DialogAccepted;
  // ProgramPath converts the chosen UTF-16 path to program text; Converted() reports whether every
  // character fit.
  const text::GbkConversion program =
      chosen.isEmpty() ? text::GbkConversion{} : fs::ProgramPath(std::filesystem::path(chosen.toStdU16String()));
  // A file whose name GBK cannot hold could not be named again: refused
  // with the character, never written under a name with '?' in its place.
  if (!program.Converted()) answer.code = win::DialogCancelled;
  answer.text = program.text;
  // The seam is told the final code, with a refused name counted as cancelled, before any message
  // box is shown.
  win::EndQuestion(answer);
  if (!program.Converted())
    forms::MessageBox(win::HandleOf(owner), text::NoGbkFormMessage(text::FieldKind::Text("文件名", 0), program.missing), "", 0);
  if (answer.code != win::DialogAccepted) return std::nullopt;
  return answer.text;
}

void TellOutputFailure(QWidget* owner, std::string_view title, const Status& result) {
  // A failure with empty text stands for a cancel, so nothing is shown for it.
  if (result.ok || result.error.empty()) return;
  forms::MessageBox(win::HandleOf(owner), result.error, title, win::MB_OK | win::MB_ICONHAND);
}

}  // namespace yj::report::detail
