#pragma once

#include "program_version.h"

// Every text that torrent_creator shows in a box or a chooser, and on its command line, for all
// of its frontends; the window's caption and labels are in its layout.
namespace seedcraft::creator_messages {

inline constexpr char kBoxTitle[] = "Создание торрента.";
// What the job writes as "created by" and the prefix of its error boxes' titles.
inline constexpr auto& kProgramName = kProductAndVersion;

inline constexpr char kWindowFailed[] = "Ошмбка при создании окна";
inline constexpr char kPathsMissing[] = "Укажите путь к файлам.";
inline constexpr char kNoMemoryForTrackers[] = "Ошибка выделения памяти!";
inline constexpr char kThreadFailed[] = "Ошибка при создании потока.";
inline constexpr char kCreated[] = "Торрент-файл успешно создан.";
inline constexpr char kAbortQuestion[] = "Торрент файл в процессе создания.\nПрервать?";
inline constexpr char kAborted[] = "Торрент файл не был создан - прервано по запросу пользователя.";

inline constexpr char kFolderInstruction[] = "Укажите путь к папке с файлами торрента.";
inline constexpr char kAllFilesFilter[] = "Все файлы";
inline constexpr char kTorrentFilesFilter[] = "Торрент-файлы (*.torrent)";

inline constexpr char kUsage[] =
    "usage: torrent_creator [PATH]\n"
    "  PATH  the file or folder to make a .torrent file of (after --, when its name starts with a\n"
    "        dash)\n";

}  // namespace seedcraft::creator_messages
