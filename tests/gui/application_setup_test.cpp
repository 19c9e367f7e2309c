// What both programs set up in their QApplication (done here by the window tests' main, as the
// programs do it) and how they show their window.
#include "gui/qt/application_setup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QWidget>

namespace seedcraft {
namespace {

// Numbers, dates and sizes that Qt formats itself come out as in a Russian Windows, whatever the
// locale the program runs under.
TEST(ApplicationSetup, TheDefaultLocaleIsRussian) {
  const QLocale locale;
  EXPECT_EQ(locale.language(), QLocale::Russian);
  EXPECT_EQ(locale.toString(QDate(2026, 5, 20), QLocale::ShortFormat),
            QStringLiteral("20.05.2026"));
  EXPECT_EQ(locale.toString(1.5, 'f', 1), QStringLiteral("1,5"));
}

TEST(ApplicationSetup, TheDesktopIdentityNamesTheEntryAndGivesTheWindowsTheIcon) {
  SetDesktopIdentity("io.github.seedcraft.TorrentEditor");
  EXPECT_EQ(QGuiApplication::desktopFileName(),
            QStringLiteral("io.github.seedcraft.TorrentEditor"));
  const QIcon icon = QGuiApplication::windowIcon();
  ASSERT_FALSE(icon.isNull());
  // A title bar takes the small size, a task switcher a large one: both are drawn, not scaled.
  EXPECT_EQ(icon.actualSize(QSize(16, 16)), QSize(16, 16));
  EXPECT_EQ(icon.actualSize(QSize(256, 256)), QSize(256, 256));
  QWidget window;
  EXPECT_EQ(window.windowIcon().cacheKey(), icon.cacheKey());
}

// The focused control shows its focus frame before any key is pressed, as in a Windows dialog:
// the style draws it only for a window whose focus the keyboard has moved.
TEST(ApplicationSetup, TheFocusCueShowsFromTheStart) {
  QWidget window;
  window.setFixedSize(200, 100);
  auto* first = new QPushButton(QStringLiteral("..."), &window);
  new QPushButton(QStringLiteral("Сохранить"), &window);
  first->setFocus();
  ShowCentred(window);
  window.activateWindow();
  QApplication::processEvents();
  ASSERT_TRUE(first->hasFocus());
  QStyleOptionButton option;
  option.initFrom(first);
  EXPECT_TRUE(option.state & QStyle::State_HasFocus);
  EXPECT_TRUE(option.state & QStyle::State_KeyboardFocusChange);
}

}  // namespace
}  // namespace seedcraft
