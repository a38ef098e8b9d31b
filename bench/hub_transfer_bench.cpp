// A 5 MB meeting uploaded to the stand-in hub and downloaded back over loopback, enciphered as
// on a real connection: MB/s of the whole exchange (the stand-in hub's own cipher, in Python,
// dominates it) and the client's own processor time per megabyte.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_runs.h"
#include "network/hub_client.h"
#include "support/fake_hub.h"

namespace hub_transfer_bench {

// Processor time of all threads of this process. Waiting on the socket adds nothing, and neither
// does the hub's work in its own process.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A failed read gives an empty string, which can never equal "200 OK", so callers need no separate
// error test.
std::string ReplyLine(qorn::CHubClient& client) {
  char line[512];
  return qorn::SockReadLine(client, line, sizeof(line), -1) >= 0 ? line : "";
}

// Sends the command word, the label and the password, each on its own line, with one more line for
// an upload. The sends are not checked one by one: success is judged by the reply alone.
bool Command(qorn::CHubClient& client, const char* word) {
  qorn::SockSendLine(client, word);
  qorn::SockSendLine(client, "BENCH");
  qorn::SockSendLine(client, "pw");
  if (std::string(word) == "UPLOADMAN") qorn::SockSendLine(client, "-1");
  return ReplyLine(client) == "200 OK";
}

void BM_HubUploadDownload5MB(benchmark::State& state) {
  // A writable array, because mkdtemp replaces the X characters in place.
  char folderTemplate[] = "/tmp/qorn_hub_bench_XXXXXX";
  const std::string folder = mkdtemp(folderTemplate);
  const std::string source = folder + "/meeting.man";
  const std::string target = folder + "/back.man";
  const size_t size = 5u << 20;
  {
    std::vector<char> bytes(size);
    // Varied bytes that are the same in every run: k = 1 gives 2654435761 >> 13 = 324027, whose
    // low byte is 187.
    for (size_t k = 0; k < size; ++k) bytes[k] = static_cast<char>((k * 2654435761u) >> 13);
    FILE* f = std::fopen(source.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  qorn::test::CFakeHub hub;
  if (!hub.Start(folder)) {
    state.SkipWithError(hub.Error().c_str());
    return;
  }
  qorn::CHubSettings settings;
  settings.SetSharedSecret(qorn::test::CFakeHub::kDefaultSecret);
  double cpu = 0;
  for (auto _ : state) {
    const double cpu0 = ProcessCpuSeconds();
    // A new connection at each pass, so connecting and the handshake are part of the measured
    // time.
    qorn::CHubClient client(1);
    client.SetMaxNetworkGap(0);
    char reason[qorn::kHubErrorTextSize];
    // The steps follow the order of the exchange, and the first failure stops the chain, so no
    // command is sent on a connection that was not authenticated. Each file is followed by a reply
    // that must be read before the next command, or it would be taken for that command's answer.
    bool ok = client.Connect("127.0.0.1", hub.Port()) == 1 &&
              client.Handshake(settings.secretHash, 32, reason) == qorn::kHubAuthOk &&
              Command(client, "UPLOADMAN") &&
              qorn::SockSendFile(client, source.c_str(), nullptr) == 1 &&
              ReplyLine(client) == "200 OK" && Command(client, "DOWNLOADMAN") &&
              qorn::SockReceiveFile(client, target.c_str(), nullptr) == 1 &&
              ReplyLine(client) == "200 OK";
    client.Close();
    client.CloseSocket();
    cpu += ProcessCpuSeconds() - cpu0;
    if (!ok) {
      state.SkipWithError("transfer failed");
      break;
    }
  }
  // Counts both directions: 10 MB a pass.
  const double megabytes = 2.0 * static_cast<double>(size) / (1 << 20);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 *
                          static_cast<int64_t>(size));
  // With 0.4 s of processor time over 2 passes this is 1000 x 0.4 / (10 x 2) = 20 ms per MB.
  state.counters["client_cpu_ms_per_MB"] =
      1000.0 * cpu / (megabytes * static_cast<double>(state.iterations()));
  // The hub is stopped before its files are removed. rmdir takes only an empty folder, so a file
  // newly left there must be added to the list below.
  hub.Stop();
  std::remove(source.c_str());
  std::remove(target.c_str());
  for (const char* name :
       {"upload.man", "fake_hub_script.json", "fake_hub_transcript.txt", "fake_hub_stderr.txt"}) {
    std::remove((folder + "/" + name).c_str());
  }
  rmdir(folder.c_str());
}
// Real time, because much of the exchange is spent in the hub's process, which the client's
// processor time would miss.
BENCHMARK(BM_HubUploadDownload5MB)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(qorn::bench::Runs(2));

}  // namespace hub_transfer_bench
