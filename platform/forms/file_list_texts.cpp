// The file dialog's list in the program's words. See file_list_texts.h.
#include "platform/forms/file_list_texts.h"

#include <QtCore/QIdentityProxyModel>
#include <QtGui/QFileSystemModel>
#include <QtWidgets/QFileDialog>

#include "platform/draw/qt_bridge.h"

namespace yj::forms {
namespace {

// The columns of Qt's file list: name, size, kind, date.
constexpr int KindColumn = 2;
// Qt's file list keeps its columns in this order, so the kind is column 2 and the date column 3;
// the other columns pass through.
constexpr int DateColumn = 3;

// Passes every index and role through to Qt's file model unchanged, except the display text of the
// kind and date columns and the horizontal header captions.
class FileListTexts : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && (index.column() == KindColumn || index.column() == DateColumn)) {
      const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
      const QModelIndex source = mapToSource(index);
      // A source that is not a QFileSystemModel, or an index that maps to nothing, falls through
      // to the source's own text.
      if (files != nullptr && source.isValid()) {
        if (index.column() == DateColumn)
          return files->lastModified(source).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        // Folders are checked before suffixes, so a folder whose name holds a dot still reads 文件夹.
        if (files->isDir(source)) return draw::ToQString("文件夹");
        const QString suffix = files->fileInfo(source).suffix();
        // The suffix after the last dot, upper-cased: notes.txt reads "TXT 文件", and a name with no
        // dot reads "文件".
        return suffix.isEmpty() ? draw::ToQString("文件") : suffix.toUpper() + draw::ToQString(" 文件");
      }
    }
    return QIdentityProxyModel::data(index, role);
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    static const char* const Captions[] = {"名称", "大小", "类型", "修改日期"};
    // Sections outside 0..3, and vertical headers, keep Qt's captions.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
      return draw::ToQString(Captions[section]);
    return QIdentityProxyModel::headerData(section, orientation, role);
  }
};

}  // namespace

// The proxy is parented to the dialog, so Qt deletes it with the dialog.
void UseProgramFileListTexts(QFileDialog& dialog) { dialog.setProxyModel(new FileListTexts(&dialog)); }

}  // namespace yj::forms
