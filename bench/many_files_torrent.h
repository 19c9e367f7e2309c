/*
 * Builds a whole torrent in memory as one bencoded string, the same on each run; the file list
 * comes first because the number of piece hashes depends on the summed lengths.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The torrent that both editor benchmarks show, the Qt window's and the Win32 window's.
namespace seedcraft::bench {

inline constexpr int kFileCount = 100000;
inline constexpr std::int64_t kPieceLength = 1 << 20;

// The prefix counts bytes, not characters: "many files" becomes "10:many files".
inline std::string Bencoded(const std::string& text) {
  return std::to_string(text.size()) + ":" + text;
}

// 100,000 files of 1 to 64 KiB in 1,000 folders, three trackers, a comment.
inline std::string ManyFilesTorrent() {
  std::string files = "l";
  std::int64_t total = 0;
  unsigned seed = 12345;
  for (int index = 0; index < kFileCount; ++index) {
    // Unsigned overflow wraps by definition, so the fixed seed repeats the same lengths.
    seed = seed * 1103515245u + 12345u;
    const std::int64_t length = 1 + (seed >> 8) % 65536;
    total += length;
    char folder[32];
    char name[32];
    std::snprintf(folder, sizeof folder, "folder%04d", index % 1000);
    std::snprintf(name, sizeof name, "file%06d.dat", index);
    files += "d6:lengthi" + std::to_string(length) + "e4:pathl" + Bencoded(folder) +
             Bencoded(name) + "ee";
  }
  files += "e";
  // Rounds up for a short last piece: 1,048,577 bytes make 2 pieces.
  const std::int64_t pieces = (total + kPieceLength - 1) / kPieceLength;
  // Bencoding wants dictionary keys sorted, so keep this order; each piece gets 20 filler bytes, a
  // SHA-1 digest's size.
  return "d8:announce" + Bencoded("http://tracker.example/announce") + "13:announce-listll" +
         Bencoded("http://tracker.example/announce") + Bencoded("udp://tracker.example:6969") +
         "ee7:comment" + Bencoded("benchmark") + "4:infod5:files" + files + "4:name" +
         Bencoded("many files") + "12:piece lengthi" + std::to_string(kPieceLength) + "e6:pieces" +
         Bencoded(std::string(static_cast<std::size_t>(20 * pieces), 'x')) + "ee";
}

}  // namespace seedcraft::bench
