// A 20 MB file downloaded from the tests' fake web server on loopback by the HTTP client, streamed
// to disk. Reports MB/s and the growth of the process's peak resident memory over the run (the
// body goes straight to the file: the growth does not follow the file's size; the 20 MB run adds
// nothing to what the 2 MB run took). The server runs in its own process.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "network/web_sock.h"
#include "support/fake_web.h"

namespace web_download_bench {

using namespace qorn;

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

struct WebBenchServer {
  std::string folder;
  test::CFakeWeb web;
  std::string error;
  WebBenchServer() {
    std::string pattern = "/tmp/qorn_web_bench_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      error = "cannot make a temporary folder";
      return;
    }
    folder = pattern;
    if (!web.Start(folder)) error = web.Error();
    // Written in 64 KB pieces: nothing of the file's size is held in this process.
    std::string piece(65536, '\0');
    for (int mb : {2, 20}) {
      std::FILE* out = std::fopen((web.Root() + "/db" + std::to_string(mb) + ".bin").c_str(), "wb");
      if (!out) {
        error = "cannot write the served file";
        return;
      }
      size_t left = static_cast<size_t>(mb) * 1000 * 1000;
      for (size_t at = 0; left > 0; at += piece.size()) {
        for (size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>((at + i) * 131 >> 3);
        const size_t n = left < piece.size() ? left : piece.size();
        std::fwrite(piece.data(), 1, n, out);
        left -= n;
      }
      std::fclose(out);
    }
  }
};

WebBenchServer& Server() {
  static WebBenchServer server;
  return server;
}

void BM_WebDownload(benchmark::State& state) {
  WebBenchServer& server = Server();
  if (!server.error.empty()) {
    state.SkipWithError(server.error.c_str());
    return;
  }
  const int mb = static_cast<int>(state.range(0));
  const std::string path = "/db" + std::to_string(mb) + ".bin";
  const std::string local = server.folder + "/download.bin";
  const long before = PeakRssKb();
  int64_t bytes = 0;
  for (auto _ : state) {
    CWebSock sock;
    sock.SetPort(server.web.Port());
    const int got = sock.Download("127.0.0.1", path, local);
    if (got != mb * 1000 * 1000) {
      state.SkipWithError("download failed");
      return;
    }
    bytes += got;
  }
  std::remove(local.c_str());
  state.SetBytesProcessed(bytes);
  state.counters["MB/s"] =
      benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsRate);
  state.counters["peak_rss_growth_kB"] = static_cast<double>(PeakRssKb() - before);
}
BENCHMARK(BM_WebDownload)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace web_download_bench
