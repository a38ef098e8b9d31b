// The line reader over a 100 MB file of 80-character lines, with LF and with CR LF line ends.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/ascii_parser.h"

namespace ascii_parser_bench {

constexpr size_t kFileSize = 100u * 1024 * 1024;

class CountingParser : public qorn::CAsciiParser {
 public:
  CountingParser() : CAsciiParser(65536) {}
  int ProcessLine(char* line) override {
    // Reading the first character ties the count to the parsed text; a line that starts with its
    // terminator adds nothing.
    nonEmpty += static_cast<size_t>(line[0] != '\0');
    return 1;
  }
  size_t nonEmpty = 0;
};

// A temporary folder holding the test file, removed at the end of the benchmark.
class BenchFile {
 public:
  explicit BenchFile(const char* lineEnd) {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/qorn_bench_XXXXXX";
    // mkdtemp writes the folder's name over the X's in place. On failure m_folder stays empty, so
    // the destructor removes nothing, and m_ok stays false.
    if (mkdtemp(pattern.data()) == nullptr) return;
    m_folder = pattern;
    m_path = m_folder + "/lines.txt";
    std::string line(80, 'x');
    // Steps through the alphabet by sevens (A, H, O, V, C, ...), which reaches all 26 letters
    // before repeating.
    for (int i = 0; i < 80; ++i) line[i] = static_cast<char>('A' + (i * 7) % 26);
    line += lineEnd;
    std::string block;
    while (block.size() < (1u << 20)) block += line;
    FILE* f = fopen(m_path.c_str(), "wb");
    if (f == nullptr) return;
    size_t written = 0;
    while (written < kFileSize) {
      // The last write is cut to make the file exactly 104,857,600 bytes, so its last line is
      // partial: with LF, 1,294,538 whole lines of 81 bytes leave 22 characters and no line end.
      size_t n = std::min(block.size(), kFileSize - written);
      if (fwrite(block.data(), 1, n, f) != n) break;
      written += n;
    }
    // Buffered data may fail to reach the disk only at fclose, so its result counts too.
    if (fclose(f) == 0 && written == kFileSize) m_ok = true;
  }
  ~BenchFile() {
    std::error_code ec;
    // The error_code form reports a failure without throwing, which a destructor must not do.
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ec);
  }
  bool Ok() const { return m_ok; }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_folder;
  std::string m_path;
  bool m_ok = false;
};

void Run(benchmark::State& state, const char* lineEnd) {
  // Written before the timed loop, so making the file stays out of the figure.
  BenchFile file(lineEnd);
  if (!file.Ok()) {
    state.SkipWithError("cannot create the test file");
    return;
  }
  for (auto _ : state) {
    CountingParser parser;
    int result = parser.ParseFile(file.Path().c_str());
    if (result != 1) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(parser.nonEmpty);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kFileSize));
}

void BM_AsciiParserLf(benchmark::State& state) { Run(state, "\n"); }
void BM_AsciiParserCrLf(benchmark::State& state) { Run(state, "\r\n"); }

// Real time includes the waits for the file, which processor time would leave out.
BENCHMARK(BM_AsciiParserLf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AsciiParserCrLf)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace ascii_parser_bench
