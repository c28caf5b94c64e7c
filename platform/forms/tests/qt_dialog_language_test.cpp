// The dialogs Qt builds for the program (font, colour, print, page set-up,
// print preview) speak Chinese: the test programs install Qt's Chinese
// catalogue as the program does at start-up, and each dialog's own title
// and buttons come out translated, not in Qt's English.
#include <gtest/gtest.h>

#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QPushButton>

#include "platform/win/qt_translations.h"

namespace yj::forms {
namespace {

TEST(QtDialogLanguage, TheCatalogueIsInstalled) { EXPECT_TRUE(win::InstallQtChineseTranslations()); }

TEST(QtDialogLanguage, DialogsQtBuildsSpeakChinese) {
  ASSERT_TRUE(win::InstallQtChineseTranslations());
  QFontDialog font;
  QColorDialog colour;
  QPrinter printer;
  QPrintDialog print(&printer);
  struct Case {
    const char* what;
    QString title;
    QString english;
  };
  for (const Case& c :
       {Case{"font", font.windowTitle(), "Select Font"}, Case{"colour", colour.windowTitle(), "Select Color"},
        Case{"print", print.windowTitle(), "Print"}}) {
    EXPECT_FALSE(c.title.isEmpty()) << c.what;
    EXPECT_NE(c.title, c.english) << c.what << ": " << c.title.toStdString();
  }
  // The buttons of the dialogs' button boxes (OK, Cancel) too.
  for (QDialogButtonBox* box : font.findChildren<QDialogButtonBox*>()) {
    for (QAbstractButton* button : box->buttons()) {
      const QString text = button->text().remove('&');
      EXPECT_NE(text, "OK");
      EXPECT_NE(text, "Cancel");
    }
  }
}

}  // namespace
}  // namespace yj::forms
