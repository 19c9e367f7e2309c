#include "gui/qt/application_setup.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QTranslator>
#include <QWidget>
#include <cstring>

namespace seedcraft {
namespace {

// Qt's Russian translation keeps the Latin "OK" of the standard button, where a Russian
// Windows says "ОК". Installed after that translation, this one is asked first and answers only
// that text.
class RussianButtonTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;

  bool isEmpty() const override { return false; }

  QString translate(const char* context, const char* sourceText, const char*, int) const override {
    if (context != nullptr && sourceText != nullptr &&
        std::strcmp(context, "QPlatformTheme") == 0 && std::strcmp(sourceText, "OK") == 0) {
      return QStringLiteral("ОК");
    }
    return {};
  }
};

}  // namespace

void SetUpApplication(QApplication& application) {
  // The layouts were drawn in pixels for a narrow 8-point dialog font, and the longest captions
  // fill their boxes: a condensed face keeps them whole at a readable size.
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
  font.setPixelSize(10);
  font.setStyleHint(QFont::SansSerif);
  application.setFont(font);

  // The interface is Russian whatever the user's locale, so Qt's own buttons, choosers and the
  // numbers, dates and file types they show must be too. Without the translations installed the
  // texts stay English, which is no reason not to start.
  const QLocale russian(QLocale::Russian, QLocale::Russia);
  QLocale::setDefault(russian);
  auto* translator = new QTranslator(&application);
  if (translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(translator);
  }
  QApplication::installTranslator(new RussianButtonTexts(&application));
}

void SetDesktopIdentity(const char* desktopEntry) {
  QGuiApplication::setDesktopFileName(QString::fromUtf8(desktopEntry));
  // The installed theme's icon when there is one, so that a theme can restyle it; the built-in
  // one for a program run from its build tree, in every size the build put in the resources.
  QIcon builtIn;
  const QDir sizes(QStringLiteral(":/seedcraft"));
  for (const QString& size : sizes.entryList(QDir::Dirs)) {
    builtIn.addFile(sizes.filePath(size + QStringLiteral("/apps/seedcraft.png")));
  }
  QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("seedcraft"), builtIn));
}

void ShowCentred(QWidget& window) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect available = screen->availableGeometry();
    QRect frame = window.frameGeometry();
    frame.moveCenter(available.center());
    window.move(frame.topLeft());
  }
  window.show();
  // Qt draws the focus frame only once the keyboard has moved the focus in the window; showing
  // the window clears the mark, so it is set after.
  window.setAttribute(Qt::WA_KeyboardFocusChange);
}

}  // namespace seedcraft
