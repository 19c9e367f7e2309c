// The real message boxes and common dialogs of the Win32 frontend under Wine: a second thread
// finds each dialog once it is open, reads it and answers it as a user would.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gui/win32/main_window.h"
#include "gui/win32/program_start.h"
#include "gui/win32/win32_dialog_service.h"
#include "tests/support/temp_dir.h"
#include "tests/support/win32_probe.h"

namespace seedcraft {
namespace {

using testing::TextOf;

// Never shown here: a hidden window can still own dialogs and be disabled by them.
class OwnerWindow : public MainWindow {
 public:
  bool Create() { return CreateHidden(L"SeedcraftDialogOwner", L"owner", 200, 100); }
};

// What the second thread saw of the dialog it answered.
struct SeenDialog {
  std::string title;
  std::vector<std::string> texts;  // of its static texts
  HICON icon = nullptr;
  // Control ids in the order the children are enumerated, which the tests compare as well.
  std::vector<int> buttons;
  int defaultButton = 0;  // the button drawn as the default, taking Enter
  bool ownerDisabled = false;
};

// EnumChildWindows calls this for each child; `seen` carries the SeenDialog to fill. Icons and
// texts are both of class "Static", so the style tells them apart.
BOOL CALLBACK CollectChild(HWND child, LPARAM seen) {
  auto& dialog = *reinterpret_cast<SeenDialog*>(seen);
  if (testing::ClassNameOf(child) == "Static") {
    const auto style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
    // The type is a number in the low bits, not a flag: SS_ICON is 3, so testing its bits without
    // the mask would also match SS_CENTER (1) and SS_RIGHT (2).
    if ((style & SS_TYPEMASK) == SS_ICON) {
      dialog.icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
    } else if (!TextOf(child).empty()) {
      dialog.texts.push_back(TextOf(child));
    }
  }
  if (testing::ClassNameOf(child) == "Button") {
    dialog.buttons.push_back(GetDlgCtrlID(child));
    const auto style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
    // Masked for the same reason: BS_DEFPUSHBUTTON is 1, a bit that BS_AUTOCHECKBOX (3) has set
    // too.
    if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) dialog.defaultButton = GetDlgCtrlID(child);
  }
  return TRUE;
}

// Waits on its own thread for a dialog owned by `owner`, reads it and sends it `command`. The
// bound only keeps a broken build from hanging the run.
class DialogAnswerer {
 public:
  // `beforeAnswer` runs on the answering thread just before the answer, with the dialog found.
  DialogAnswerer(HWND owner, int command, std::function<void(HWND)> beforeAnswer = {})
      : beforeAnswer_(std::move(beforeAnswer)),
        thread_([this, owner, command] { Answer(owner, command); }) {}
  // Joins when a test never asked for seen(); destroying a joinable std::thread would end the
  // process.
  ~DialogAnswerer() {
    if (thread_.joinable()) thread_.join();
  }
  // Call it once, after the dialog call has returned. The join makes seen_ complete before it is
  // read; called earlier, it would block the very thread that has to open the dialog.
  SeenDialog seen() {
    thread_.join();
    thread_ = std::thread();
    return seen_;
  }

 private:
  void Answer(HWND owner, int command) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < giveUp) {
      const HWND dialog = FindOwned(owner);
      // A dialog's window exists before it is shown, so it is read only once visible.
      if (dialog != nullptr && IsWindowVisible(dialog)) {
        seen_.title = TextOf(dialog);
        EnumChildWindows(dialog, &CollectChild, reinterpret_cast<LPARAM>(&seen_));
        // Read before the answer, because closing the dialog enables the owner again.
        seen_.ownerDisabled = !IsWindowEnabled(owner);
        if (beforeAnswer_) beforeAnswer_(dialog);
        // Posted, so this thread does not wait for the dialog to handle it. It comes last: once it
        // is handled the dialog may be gone. The zero high word of the parameter reads as a button
        // click.
        PostMessageW(dialog, WM_COMMAND, command, 0);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // The search travels through LPARAM because EnumWindows takes a plain function, which a
  // capturing lambda cannot become. The answer is null while no such dialog exists.
  static HWND FindOwned(HWND owner) {
    struct Search {
      HWND owner;
      HWND found = nullptr;
    } search{owner};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          auto& s = *reinterpret_cast<Search*>(data);
          // "#32770" is the system's window class for dialogs; the check passes over other windows
          // with the same owner.
          if (GetWindow(window, GW_OWNER) == s.owner && testing::ClassNameOf(window) == "#32770") {
            s.found = window;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  const std::function<void(HWND)> beforeAnswer_;
  SeenDialog seen_;
  // Declared last, so beforeAnswer_ and seen_ are constructed before the thread that uses them
  // starts.
  std::thread thread_;
};

class Win32DialogServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here skips the test body, so no dialog is opened without an owner.
    ASSERT_TRUE(owner_.Create());
    dialogs_.SetOwner(owner_.hwnd());
  }

  // Members are built in this order and destroyed in reverse, so start_ outlives the window and
  // the service.
  ProgramStart start_;
  OwnerWindow owner_;
  Win32DialogService dialogs_;
};

TEST_F(Win32DialogServiceTest, MessageBoxesShowTitleTextIconAndOkAndDisableTheirOwner) {
  struct Case {
    DialogService::Icon icon;
    const wchar_t* systemIcon;
  };
  for (const Case& c : {Case{DialogService::Icon::Information, IDI_INFORMATION},
                        Case{DialogService::Icon::Warning, IDI_WARNING},
                        Case{DialogService::Icon::Error, IDI_ERROR}}) {
    // Started before the call, which blocks this thread until the box is answered.
    DialogAnswerer answerer(owner_.hwnd(), IDOK);
    dialogs_.ShowMessage("Создание торрента.", "Торрент-файл успешно создан.", c.icon);
    const SeenDialog seen = answerer.seen();
    EXPECT_EQ(seen.title, "Создание торрента.");
    EXPECT_EQ(seen.texts, std::vector<std::string>{"Торрент-файл успешно создан."});
    // System icons are shared, so loading one again gives the same handle and comparing handles is
    // enough.
    EXPECT_EQ(seen.icon, LoadIconW(nullptr, c.systemIcon));
    EXPECT_EQ(seen.buttons, std::vector<int>{IDOK});
    EXPECT_TRUE(seen.ownerDisabled);
  }
  EXPECT_TRUE(IsWindowEnabled(owner_.hwnd()));
}

// Windows titles a message box "Error" when its caption is null, so an empty title must not end up
// as a missing one.
TEST_F(Win32DialogServiceTest, AnEmptyTitleIsShownAsNoTitle) {
  DialogAnswerer answerer(owner_.hwnd(), IDOK);
  dialogs_.ShowMessage("", "Укажите путь к торрент-файлу", DialogService::Icon::Warning);
  EXPECT_EQ(answerer.seen().title, "");
}

TEST_F(Win32DialogServiceTest, TheQuestionHasYesAndNoWithNoAsTheDefault) {
  {
    DialogAnswerer answerer(owner_.hwnd(), IDNO);
    EXPECT_FALSE(
        dialogs_.AskYesNo("Создание торрента.", "Торрент файл в процессе создания.\nПрервать?"));
    const SeenDialog seen = answerer.seen();
    EXPECT_EQ(seen.texts, std::vector<std::string>{"Торрент файл в процессе создания.\nПрервать?"});
    EXPECT_EQ(seen.icon, LoadIconW(nullptr, IDI_QUESTION));
    EXPECT_EQ(seen.buttons, (std::vector<int>{IDYES, IDNO}));
    EXPECT_EQ(seen.defaultButton, IDNO);
  }
  DialogAnswerer answerer(owner_.hwnd(), IDYES);
  EXPECT_TRUE(dialogs_.AskYesNo("Создание торрента.", "?"));
}

TEST_F(Win32DialogServiceTest, CancelledChoosersAnswerAnEmptyPath) {
  const std::vector<DialogService::FileFilter> filters = {
      {"Торрент-файлы (*.torrent)", "*.torrent"}, {"Все файлы", "*.*"}};
  {
    DialogAnswerer answerer(owner_.hwnd(), IDCANCEL);
    EXPECT_EQ(dialogs_.ChooseFileToOpen(filters).path, "");
    EXPECT_TRUE(answerer.seen().ownerDisabled);
  }
  {
    // seen() is not called here; the end of the block joins the thread before the next answerer
    // looks for a dialog of the same owner.
    DialogAnswerer answerer(owner_.hwnd(), IDCANCEL);
    EXPECT_EQ(dialogs_.ChooseFileToSave(filters).path, "");
  }
  DialogAnswerer answerer(owner_.hwnd(), IDCANCEL);
  EXPECT_EQ(dialogs_.ChooseFolder("Укажите путь к папке с файлами торрента."), "");
  const std::vector<std::string> texts = answerer.seen().texts;
  // The folder dialog may hold other static texts, so the prompt is searched for among them.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Укажите путь к папке с файлами торрента."),
            texts.end());
}

// The name typed comes back as typed, in the folder shown: the dialog adds no extension and does
// not ask before an existing file.
TEST_F(Win32DialogServiceTest, TheSaveChooserAnswersTheTypedNameWithItsFilter) {
  testing::TempDir dir;
  dir.WriteFile("existing", "x");
  const std::string typed = dir.Path("existing");
  // Runs on the answering thread while ChooseFileToSave blocks this one; IDOK follows once the
  // name is set.
  DialogAnswerer answerer(owner_.hwnd(), IDOK, [typed](HWND dialog) {
    // The file name field of the explorer-style dialog.
    HWND name = GetDlgItem(dialog, 0x47c);
    if (name == nullptr) name = GetDlgItem(dialog, 0x480);
    testing::SetText(name, typed);
  });
  const DialogService::FileChoice choice =
      dialogs_.ChooseFileToSave({{"Торрент-файлы (*.torrent)", "*.torrent"}, {"Все файлы", "*.*"}});
  // Only the join matters here; what was seen is not checked.
  answerer.seen();
  EXPECT_EQ(choice.path, typed);
  // Counted from 0, while Windows numbers a file dialog's filters from 1.
  EXPECT_EQ(choice.filterIndex, 0);
}

TEST(Win32FilterText, PairsEndInZerosAndTheListInOneMore) {
  // The length is given because a string built from the bare pointer would stop at the first zero,
  // after 25 characters. The parts are 25 + 1, 9 + 1, 9 + 1 and 3 + 1, and the closing zero makes
  // 51.
  EXPECT_EQ(Win32FilterText({{"Торрент-файлы (*.torrent)", "*.torrent"}, {"Все файлы", "*.*"}}),
            std::wstring(L"Торрент-файлы (*.torrent)\0*.torrent\0Все файлы\0*.*\0\0", 51));
}

}  // namespace
}  // namespace seedcraft
