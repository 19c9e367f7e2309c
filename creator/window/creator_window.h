#pragma once

#include <QTimer>
#include <QWidget>
#include <atomic>
#include <string>
#include <thread>

#include "creator/creation_job.h"
#include "creator/progress_rules.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace seedcraft {

class Dialogs;

// The one window of torrent_creator. It owns the job record for its whole life and at most one
// worker thread; while a job runs it ignores its controls and writes nothing of the record but
// the abort flag.
class CreatorWindow : public QWidget {
  Q_OBJECT

 public:
  explicit CreatorWindow(Dialogs& dialogs, QWidget* parent = nullptr);
  ~CreatorWindow() override;
  CreatorWindow(const CreatorWindow&) = delete;
  CreatorWindow& operator=(const CreatorWindow&) = delete;

  // Between "Создать" and the tick of the end-of-job check (or the end of an abort).
  bool HasJobThread() const { return jobThread_.joinable(); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void OnOptionClicked();
  void ChooseContent();
  void ChooseTorrentPath();
  void StartJob();
  void CheckJobEnd();
  // Asks whether to stop the running job and, on Yes, stops it and cleans up after it.
  void AskAndAbort();

  // The creator's progress callback, run on the worker thread.
  void ShowProgress(const std::string& text, float percent);
  void WaitForJobThreadWithEvents();
  void ForgetJobThread();
  // Deletes what a stopped job left at the output path.
  void DeletePartialOutput();

  Dialogs& dialogs_;

  QRadioButton* fileOption_ = nullptr;
  QRadioButton* folderOption_ = nullptr;
  QButtonGroup* contentKind_ = nullptr;
  QLineEdit* contentPathEdit_ = nullptr;
  QPushButton* contentChooserButton_ = nullptr;
  QLineEdit* torrentPathEdit_ = nullptr;
  QPushButton* torrentChooserButton_ = nullptr;
  QPlainTextEdit* trackersEdit_ = nullptr;
  QLineEdit* commentEdit_ = nullptr;
  QCheckBox* privateCheck_ = nullptr;
  QComboBox* pieceSizeCombo_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QPushButton* createButton_ = nullptr;
  QLabel* statusLabel_ = nullptr;

  QTimer endCheckTimer_;
  CreationJob job_;
  ProgressFilter progressFilter_;  // touched only by the worker, one job after the other
  std::thread jobThread_;
  std::atomic<bool> jobFinished_{false};
  bool askingAbort_ = false;  // the abort question is open or the abort is being carried out
};

}  // namespace seedcraft
