#pragma once

#include <QString>
#include <deque>
#include <vector>

#include "gui/dialogs.h"

namespace seedcraft::testing {

// Answers every dialog from queued answers and records what was shown, in order.
class FakeDialogs : public Dialogs {
 public:
  struct Message {
    QString title;
    QString text;
    Icon icon;
    QWidget* owner;
  };
  struct Chooser {
    enum class Kind { Open, Save, Folder } kind;
    QString filtersOrCaption;
    QWidget* owner;
  };

  // The next chooser returns `path` (an empty path: cancelled). Unqueued choosers cancel.
  void QueueFile(const QString& path, int filterIndex = 0);
  void QueueFolder(const QString& path);
  // The next question is answered Yes or No. Unqueued questions are answered No.
  void QueueAnswer(bool yes);

  const std::vector<Message>& messages() const { return messages_; }
  const std::vector<Chooser>& choosers() const { return choosers_; }
  const std::vector<Message>& questions() const { return questions_; }
  void Clear();

  void ShowMessage(QWidget* owner, const QString& title, const QString& text,
                   Icon icon) override;
  bool AskYesNo(QWidget* owner, const QString& title, const QString& text) override;
  FileChoice ChooseFileToOpen(QWidget* owner, const QString& filters) override;
  FileChoice ChooseFileToSave(QWidget* owner, const QString& filters) override;
  QString ChooseFolder(QWidget* owner, const QString& caption) override;

 private:
  FileChoice NextFile();

  std::deque<FileChoice> files_;
  std::deque<QString> folders_;
  std::deque<bool> answers_;
  std::vector<Message> messages_;
  std::vector<Message> questions_;
  std::vector<Chooser> choosers_;
};

}  // namespace seedcraft::testing
