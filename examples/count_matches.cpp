// count_matches: prints how many times a regular expression matches in a file,
// counting successive non-overlapping matches (those FindAllIndex lists) one at
// a time with the engine's match range, so that no list of them is kept.
//
//   count_matches PATTERN FILE
//
// The pattern uses the engine's Perl-like syntax. Exit status: 0 with the
// count printed; 1 for a malformed pattern or a file that cannot be read;
// 2 for wrong usage. Errors go to standard error, never to standard output.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <expected>
#include <memory>
#include <ranges>
#include <string>
#include <vector>

#include "Regexp/regexp.h"

namespace {

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The whole file as bytes, or the system's reason why it cannot be read.
std::expected<std::vector<std::uint8_t>, std::string> ReadFile(const char* path) {
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
  if (!file) return std::unexpected(std::strerror(errno));
  constexpr std::size_t Chunk = 1 << 16;
  std::vector<std::uint8_t> content;
  std::size_t got = Chunk;
  while (got == Chunk) {
    const std::size_t old = content.size();
    content.resize(old + Chunk);
    got = std::fread(content.data() + old, 1, Chunk, file.get());
    content.resize(old + got);
  }
  // A directory opens but cannot be read; fread leaves the reason in errno.
  if (std::ferror(file.get())) return std::unexpected(std::strerror(errno));
  // Positions are 32-bit, so the engine would report no match in a larger text.
  if (content.size() > regexp::MaxTextSize) return std::unexpected("too large to search");
  return content;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: count_matches PATTERN FILE\n", stderr);
    return ExitUsage;
  }
  const char* pattern = argv[1];
  const char* path = argv[2];

  const auto re = regexp::FullCompile(pattern, regexp::Perl, /*longest=*/false);
  if (!re) {
    std::fprintf(stderr, "count_matches: %s\n", re.error().Text().c_str());
    return ExitFailure;
  }
  const auto text = ReadFile(path);
  if (!text) {
    std::fprintf(stderr, "count_matches: cannot read %s: %s\n", path, text.error().c_str());
    return ExitFailure;
  }
  // The range finds one match at a time; counting them keeps none.
  const auto count = std::ranges::distance((*re)->Matches(*text));
  std::printf("%lld\n", static_cast<long long>(count));
  return 0;
}
