#pragma once

#include <vector>

#include "gui/dialog_service.h"

// Every text the editor shows in a box or prints, in one place so that each frontend says the
// same.
namespace seedcraft::editor_messages {

inline constexpr char kChoosePath[] = "Укажите путь к торрент-файлу";
inline constexpr char kSaved[] = "Торрент файл успешно модифицирован.";
inline constexpr char kSaveFailed[] = "Ошибка при модификации торрент файла.";
inline constexpr char kWindowFailed[] = "Ошибка при создании окна";
inline constexpr char kUsage[] =
    "usage: torrent_editor [FILE]\n"
    "  FILE  the .torrent file to open (after --, when its name starts with a dash)\n";

inline const std::vector<DialogService::FileFilter>& TorrentFilters() {
  static const std::vector<DialogService::FileFilter> filters = {
      {"Торрент-файлы (*.torrent)", "*.torrent"}, {"Все файлы", "*.*"}};
  return filters;
}

}  // namespace seedcraft::editor_messages
