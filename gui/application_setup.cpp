#include "gui/application_setup.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRect>
#include <QScreen>
#include <QTranslator>
#include <QWidget>

namespace seedcraft {

void SetUpApplication(QApplication& application) {
  // The layouts were drawn in pixels for a narrow 8-point dialog font, and the longest captions
  // fill their boxes: a condensed face keeps them whole at a readable size.
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
  font.setPixelSize(10);
  font.setStyleHint(QFont::SansSerif);
  application.setFont(font);

  // The interface is Russian whatever the user's locale, so Qt's own buttons and choosers must be
  // too. Without the translations installed they stay English, which is no reason not to start.
  auto* translator = new QTranslator(&application);
  if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(translator);
  }
}

void ShowCentred(QWidget& window) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect available = screen->availableGeometry();
    QRect frame = window.frameGeometry();
    frame.moveCenter(available.center());
    window.move(frame.topLeft());
  }
  window.show();
}

}  // namespace seedcraft
