/*
 * Stands in for the window's modal dialogs so that a test needs no user: nothing is opened. Each
 * override appends what it was given, except the parent widget, to a public vector; where an
 * answer is due, it then takes the front of the deque for that kind of dialog. Answers must
 * therefore be queued before the dialog asks, in the order in which dialogs of one kind appear.
 * The order between different kinds is not recorded.
 */
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <ostream>
#include <vector>

#include "gui/dialogs.h"

namespace seedcraft::testing {

// Answers the window's dialogs from queues filled by the test and records what was asked.
// An empty queue answers as a cancelled dialog (or No).
class FakeDialogs : public Dialogs {
 public:
  struct Box {
    QString title;
    QString text;
    Icon icon = Icon::Information;

    friend bool operator==(const Box&, const Box&) = default;
    // GoogleTest finds this by argument-dependent lookup and prints readable boxes when a
    // comparison fails.
    friend void PrintTo(const Box& box, std::ostream* out) {
      *out << "{" << box.title.toStdString() << " | " << box.text.toStdString() << " | icon "
           << static_cast<int>(box.icon) << "}";
    }
  };

  void ShowMessage(QWidget*, const QString& title, const QString& text, Icon icon) override {
    messages.push_back({title, text, icon});
  }

  bool AskYesNo(QWidget*, const QString& title, const QString& text) override {
    questions.push_back({title, text, Icon::Question});
    // Comes after the question is recorded and before the queue is read, so the hook can look at
    // the question and still queue its answer.
    if (beforeAnswer) {
      beforeAnswer();
    }
    if (yesNoAnswers.empty()) {
      return false;
    }
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
  }

  FileChoice ChooseFileToOpen(QWidget*, const QString& filters) override {
    openFilters.push_back(filters);
    return Take(openAnswers);
  }

  FileChoice ChooseFileToSave(QWidget*, const QString& filters) override {
    saveFilters.push_back(filters);
    return Take(saveAnswers);
  }

  QString ChooseFolder(QWidget*, const QString& caption) override {
    folderCaptions.push_back(caption);
    return Take(folderAnswers);
  }

  std::vector<Box> messages;
  std::vector<Box> questions;
  std::vector<QString> openFilters;
  std::vector<QString> saveFilters;
  std::vector<QString> folderCaptions;

  std::deque<FileChoice> openAnswers;
  std::deque<FileChoice> saveAnswers;
  std::deque<QString> folderAnswers;
  std::deque<bool> yesNoAnswers;
  // Runs while the question is open, before it is answered.
  std::function<void()> beforeAnswer;

 private:
  template <typename Answer>
  static Answer Take(std::deque<Answer>& answers) {
    if (answers.empty()) {
      return {};
    }
    // Copied out first, since pop_front destroys the element that front() refers to.
    Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace seedcraft::testing
