/*
 * Turns an error code into the title and text of a message box by looking the code up in a table.
 * Both functions first drop the codes that show nothing, then build the title, and fill in the
 * text only if the table reaches the code. A load message is followed by the file name in each
 * case, a creation message only where its entry says so.
 */
#include "core/error_report.h"

#include <array>
#include <string_view>

#include "core/torrent_info.h"

namespace seedcraft {
namespace {

struct Message {
  // Texts with the flag set end in a line break, which puts the path on a line of its own.
  std::string_view text;
  bool namesFile;  // the file's path follows the text
};

// Indexed by LoadError code; every message names the file on its second line.
constexpr std::array<std::string_view, 7> kLoadMessages = {
    "",
    "Ошибка при чтении torrent-файла.\n",
    "Ошибка при чтении torrent-файла (память).\n",
    "Некорректный размер torrent-файла.\n",
    "Не получилось открыть для чтения torrent-файл.\n",
    "Ошибка при выделении памяти под данные.\n",
    "Ошибка в структуре torrent-файла.\n",
};

// Indexed by CreateError code.
constexpr std::array<Message, 12> kCreateMessages = {{
    {"", false},
    {"Не найдена папка с файлами.\n", true},
    {"Не найден добавляемый файл.\n", true},
    {"Ошибка выделения памяти под SHA1 хеш.", false},
    {"Ошибка в пути к папке с файлами.\nВНИМАНИЕ! Нельзя указывать в раздаче корневую папку "
     "диска!\n",
     true},
    {"Выбранные файлы или папки пустые!\nВыберите другое место с файлами.", false},
    {"Ошибка при добавлении элемента в список!\nВозможно заканчивается свободная память.", false},
    {"Выбранный файл пустой (0 байт)!\nВыберите другй файл.", false},
    {"Отсутсвуют SHA1 хеши файлов.", false},
    {"Ошибка при генерации SHA1 хешей файлов.", false},
    {"Не удалось создать torrent-файл.\n", true},
    {"Torrent-файл получается слишком большим (20000000 байт и более)!\nУвеличьте размер частей "
     "или уменьшите число файлов.",
     false},
}};

// Without a prefix the separator is left out too, so the title is the closing text alone.
std::string Title(const std::string& titlePrefix, std::string_view closing) {
  std::string title;
  if (!titlePrefix.empty()) {
    title = titlePrefix;
    title += kTitleSeparator;
  }
  title += closing;
  return title;
}

}  // namespace

std::optional<ErrorReport> DescribeLoadError(std::uint8_t code, const std::string& fileName,
                                             const std::string& titlePrefix) {
  if (code == 0) return std::nullopt;
  ErrorReport report{Title(titlePrefix, "декодирование torrent-файла."), {}};
  // A code of 7 or more still gives a box, with a title and an empty text.
  if (code < kLoadMessages.size()) {
    report.text = std::string(kLoadMessages[code]) + fileName;
  }
  return report;
}

std::optional<ErrorReport> DescribeCreateError(std::uint8_t code, const std::string& fileText,
                                               const std::string& titlePrefix) {
  // Read as a signed byte, 200 is -56, so codes 128 to 255 show nothing. Codes 12 to 127 pass this
  // test but have no table entry and give a title without text.
  if (static_cast<std::int8_t>(code) <= 0) return std::nullopt;
  ErrorReport report{Title(titlePrefix, "создание torrent-файла."), {}};
  if (code < kCreateMessages.size()) {
    const Message& message = kCreateMessages[code];
    report.text = message.text;
    if (message.namesFile) report.text += fileText;
  }
  return report;
}

}  // namespace seedcraft
