// Creates a .torrent file the way the creator window does, for tests and benchmarks:
//   torrent_make [--folder] [--piece-length N] [--tracker URL]... [--comment TEXT] [--private]
//                [--progress] [--creation-date SECONDS] CONTENT OUT
// A creation date given makes the output the same on every run, for comparisons.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "core/error_report.h"
#include "core/utf8_path.h"
#include "creator/creation_job.h"
#include "program_version.h"
#include "tools/program_main.h"

namespace {

int Usage() {
  std::fputs(
      "usage: torrent_make [--folder] [--piece-length N] [--tracker URL]... [--comment TEXT]\n"
      "                    [--private] [--progress] [--creation-date SECONDS] CONTENT OUT\n",
      stderr);
  // 2 marks a wrong command line, apart from the 1 of a failed creation.
  return 2;
}

// The window's choosers give absolute, clean paths; a relative one is made so here.
std::string ChooserPath(std::string_view argument) {
  std::error_code error;
  const std::filesystem::path path =
      std::filesystem::absolute(seedcraft::PathFromUtf8(argument), error);
  // With /work as the current folder, "a/../b" becomes "/work/b"; the dots are resolved in the
  // text alone, without following links. When no absolute path can be made, the argument goes on
  // as typed.
  return error ? std::string(argument) : seedcraft::Utf8FromPath(path.lexically_normal());
}

void PrintProgress(const std::string& text, float percent) {
  std::fprintf(stderr, "%s\t%g\n", text.c_str(), static_cast<double>(percent));
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& number) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The number has to fill the whole text: "16384" passes, while "16k" stops at the k and is
  // refused, as are an empty text and a value too large for the type.
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

int ProgramMain(int argc, char** argv) {
  std::optional<std::int64_t> creationDate;
  seedcraft::CreationJob job;
  // Comes before the options are read, so that it cannot undo what they set.
  seedcraft::ResetCreationJob(job);
  job.createdBy = seedcraft::kProductAndVersion;
  std::string_view paths[2];
  int pathCount = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // An option that lacks its value as the last argument matches no branch of its own and falls
    // through to the "--" test, which ends in the usage text.
    const bool hasValue = i + 1 < argc;
    if (argument == "--folder") {
      job.isFolder = 1;
    } else if (argument == "--private") {
      job.isPrivate = 1;
    } else if (argument == "--progress") {
      job.progress = PrintProgress;
    } else if (argument == "--tracker" && hasValue) {
      // Each use adds a tracker, while a repeated comment or number replaces the earlier one. The
      // argument after the option is taken as it stands, even one starting with "--".
      job.announceList.emplace_back(argv[++i]);
    } else if (argument == "--comment" && hasValue) {
      job.comment = argv[++i];
    } else if (argument == "--piece-length" && hasValue) {
      if (!ParseNumber(argv[++i], job.pieceLength)) {
        return Usage();
      }
    } else if (argument == "--creation-date" && hasValue) {
      std::int64_t seconds = 0;
      if (!ParseNumber(argv[++i], seconds)) {
        return Usage();
      }
      creationDate = seconds;
    } else if (argument.starts_with("--") || pathCount == 2) {
      return Usage();
    } else {
      paths[pathCount++] = argument;
    }
  }
  if (pathCount != 2) {
    return Usage();
  }
  job.contentPath = ChooserPath(paths[0]);
  job.torrentPath = ChooserPath(paths[1]);

  // The thread works on the job by reference, so the join has to come before the result is read
  // and before the job goes out of scope.
  std::thread worker([&job, creationDate] {
    if (creationDate) {
      // The fixed clock gives the same second however often it is asked.
      seedcraft::RunCreationJob(job, [seconds = *creationDate] { return seconds; });
    } else {
      seedcraft::RunCreationJob(job);
    }
  });
  worker.join();
  if (job.done == 1) {
    return 0;
  }
  // A description may be absent; the error number is printed even then.
  const auto report = seedcraft::DescribeCreateError(job.error, job.errorFile, std::string());
  std::fprintf(stderr, "torrent_make: error %d: %s\n", job.error,
               report ? report->text.c_str() : "");
  return 1;
}
