// Inside platform/forms only: the texts of the file dialog's list that Qt
// writes itself in English, whatever its catalogue says (an entry's kind,
// "Folder", and its date in the system's short English form, cut off in its
// column), given in the program's words and in one date form.
#pragma once

class QFileDialog;

namespace yj::forms {

// Lays a model over the dialog's list that names a folder "文件夹", a file
// "<后缀> 文件" (or "文件"), its date "yyyy-MM-dd hh:mm", and the columns
// 名称, 大小, 类型, 修改日期.
void UseProgramFileListTexts(QFileDialog& dialog);

}  // namespace yj::forms
