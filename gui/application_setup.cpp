#include "gui/application_setup.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace seedcraft {

void SetUpApplication(QApplication& application) {
  // The layouts were drawn for an 8-point dialog font of 96 dpi: 11 pixels.
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  font.setStyleHint(QFont::SansSerif);
  application.setFont(font);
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
