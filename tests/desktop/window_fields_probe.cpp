// Preloaded (LD_PRELOAD) into an installed windowed program, which stays as built: once the
// program's window shows a loaded path or a message box, it writes what every named control
// shows as JSON to the file that SEEDCRAFT_PROBE_OUTPUT names, and ends the program.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <memory>

namespace {

// Without a loaded path or a message box after this long, what is shown is written anyway, so
// that a program that never loads fails its test instead of hanging it.
constexpr int kPollMilliseconds = 20;
constexpr int kLongestWaitMilliseconds = 30000;

QJsonArray ModelRows(const QAbstractItemView& view) {
  QJsonArray rows;
  const QAbstractItemModel* model = view.model();
  for (int row = 0; model != nullptr && row < model->rowCount(); ++row) {
    QJsonArray cells;
    for (int column = 0; column < model->columnCount(); ++column) {
      cells.append(model->data(model->index(row, column)).toString());
    }
    rows.append(cells);
  }
  return rows;
}

QJsonValue Shown(const QWidget& widget) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) {
    return edit->text();
  }
  if (const auto* box = qobject_cast<const QPlainTextEdit*>(&widget)) {
    return box->toPlainText();
  }
  if (const auto* check = qobject_cast<const QCheckBox*>(&widget)) {
    return check->isChecked();
  }
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
    return label->text();
  }
  if (const auto* view = qobject_cast<const QAbstractItemView*>(&widget)) {
    return ModelRows(*view);
  }
  // A text box of the program's own offers its text as a property.
  if (const QVariant text = widget.property("plainText"); text.isValid()) {
    return text.toString();
  }
  return QJsonValue::Undefined;
}

QJsonObject Describe(const QWidget& window) {
  QJsonObject controls;
  for (const QWidget* child : window.findChildren<QWidget*>()) {
    const QJsonValue shown = Shown(*child);
    if (!child->objectName().isEmpty() && !shown.isUndefined()) {
      controls.insert(child->objectName(), shown);
    }
  }
  QJsonObject description;
  description.insert(QStringLiteral("title"), window.windowTitle());
  description.insert(QStringLiteral("controls"), controls);
  if (const auto* box = qobject_cast<const QMessageBox*>(&window)) {
    description.insert(QStringLiteral("message"), box->text());
  }
  return description;
}

bool Settled() {
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) {
      continue;
    }
    if (qobject_cast<const QMessageBox*>(window) != nullptr) {
      return true;
    }
    const auto* path = window->findChild<QLineEdit*>(QStringLiteral("pathEdit"));
    if (path != nullptr && !path->text().isEmpty()) {
      return true;
    }
  }
  return false;
}

void WriteShownWindows() {
  QJsonArray windows;
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible()) {
      windows.append(Describe(*window));
    }
  }
  QFile output(qEnvironmentVariable("SEEDCRAFT_PROBE_OUTPUT"));
  if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      output.write(QJsonDocument(windows).toJson()) < 0 || !output.flush()) {
    std::fprintf(stderr, "window_fields_probe: cannot write %s\n", qPrintable(output.fileName()));
  }
}

void StartProbe() {
  auto* timer = new QTimer(QCoreApplication::instance());
  auto waited = std::make_shared<int>(0);
  auto written = std::make_shared<bool>(false);
  QObject::connect(timer, &QTimer::timeout, timer, [waited, written] {
    *waited += kPollMilliseconds;
    if (!*written && (Settled() || *waited >= kLongestWaitMilliseconds)) {
      WriteShownWindows();
      *written = true;
    }
    // Asked again on every tick: a message box's own loop may end before the main one starts.
    if (*written) {
      QCoreApplication::exit(0);
    }
  });
  timer->start(kPollMilliseconds);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)
