/*
 * Pins the exact titles and Russian texts that error codes from loading and creating torrents are
 * turned into. Both functions take a code, a file path and a program name, and give an optional
 * report: empty when the code is no error, otherwise a title and a text.
 */
#include "core/error_report.h"

#include <gtest/gtest.h>

#include <string>

namespace seedcraft {
namespace {

TEST(ErrorReport, LoadErrors) {
  struct Case {
    std::uint8_t code;
    std::string text;
  };
  const std::string file = "C:\\t\\a.torrent";
  // Each known load code puts the path on a line of its own after the message. Codes without a
  // message, such as 7 and 255, still give a report, with an empty text and no path.
  const Case cases[] = {
      {.code = 1, .text = "Ошибка при чтении torrent-файла.\n" + file},
      {.code = 2, .text = "Ошибка при чтении torrent-файла (память).\n" + file},
      {.code = 3, .text = "Некорректный размер torrent-файла.\n" + file},
      {.code = 4, .text = "Не получилось открыть для чтения torrent-файл.\n" + file},
      {.code = 5, .text = "Ошибка при выделении памяти под данные.\n" + file},
      {.code = 6, .text = "Ошибка в структуре torrent-файла.\n" + file},
      {.code = 7, .text = ""},
      {.code = 255, .text = ""},
  };
  for (const Case& c : cases) {
    // Cast to int because a std::uint8_t would be printed as a character.
    SCOPED_TRACE(static_cast<int>(c.code));
    const auto report = DescribeLoadError(c.code, file, "");
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->title, "декодирование torrent-файла.");
    EXPECT_EQ(report->text, c.text);
  }
  // A program name goes before the title with a dash and two spaces; an empty name drops the
  // separator too.
  EXPECT_EQ(DescribeLoadError(6, file, "Ред")->title, "Ред —  декодирование torrent-файла.");
  EXPECT_FALSE(DescribeLoadError(0, file, "").has_value());
}

TEST(ErrorReport, CreateErrors) {
  struct Case {
    std::uint8_t code;
    std::string text;
  };
  const std::string file = "/home/u/x";
  // Unlike the load texts, only codes 1, 2, 4 and 10 end with the path here; the others must leave
  // it out.
  const Case cases[] = {
      {.code = 1, .text = "Не найдена папка с файлами.\n" + file},
      {.code = 2, .text = "Не найден добавляемый файл.\n" + file},
      {.code = 3, .text = "Ошибка выделения памяти под SHA1 хеш."},
      {.code = 4,
       .text = "Ошибка в пути к папке с файлами.\nВНИМАНИЕ! Нельзя указывать в раздаче корневую "
               "папку диска!\n" +
               file},
      {.code = 5, .text = "Выбранные файлы или папки пустые!\nВыберите другое место с файлами."},
      {.code = 6,
       .text =
           "Ошибка при добавлении элемента в список!\nВозможно заканчивается свободная память."},
      {.code = 7, .text = "Выбранный файл пустой (0 байт)!\nВыберите другй файл."},
      {.code = 8, .text = "Отсутсвуют SHA1 хеши файлов."},
      {.code = 9, .text = "Ошибка при генерации SHA1 хешей файлов."},
      {.code = 10, .text = "Не удалось создать torrent-файл.\n" + file},
      {.code = 11,
       .text = "Torrent-файл получается слишком большим (20000000 байт и более)!\nУвеличьте "
               "размер частей или уменьшите число файлов."},
      {.code = 12, .text = ""},
      {.code = 127, .text = ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    const auto report = DescribeCreateError(c.code, file, "Seedcraft 2.0");
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->title, "Seedcraft 2.0 —  создание torrent-файла.");
    EXPECT_EQ(report->text, c.text);
  }
  EXPECT_EQ(DescribeCreateError(3, file, "")->title, "создание torrent-файла.");
  // Creation reports stop at 127, which still gives one with an empty text above. 128 and 255
  // count as no error, like 0, although 255 is reported for a load.
  for (const std::uint8_t none : {0, 128, 255}) {
    EXPECT_FALSE(DescribeCreateError(none, file, "Seedcraft 2.0").has_value());
  }
}

}  // namespace
}  // namespace seedcraft
