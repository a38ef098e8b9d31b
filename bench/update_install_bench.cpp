// An update run that checks and installs a 20 MB ranking database delivered as an upgrade file:
// reference checks, signature, digest of the download, decipherment into place with the backup.
// The transfer is a local copy (the HTTP client has its own benchmark), so the figure is the
// agent's own cost; memory stays flat because every step streams through 4 KB pieces.
#include <benchmark/benchmark.h>
#include <cryptopp/osrng.h>
#include <cryptopp/rsa.h>
#include <cryptopp/sha.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench/bench_memory.h"
#include "bench/bench_runs.h"
#include "foundation/sha.h"
#include "network/file_encryptor.h"
#include "network/update_run.h"
#include "platform/folders.h"

namespace update_install_bench {

// 20 * 1,048,576 = 20,971,520 bytes, the plain database's exact size and what an iteration counts
// as processed.
constexpr size_t kDatabaseBytes = 20u << 20;

std::string Hex(const std::string& bytes) {
  std::string out;
  char two[3];
  // Unsigned, so that 0xAB prints as AB; a negative char would widen to FFFFFFAB and be cut to FF.
  for (unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%02X", c);
    out += two;
  }
  return out;
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool CopyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  // Inserting a buffer that yields no characters sets the fail bit, so a missing or empty source
  // returns false.
  out << in.rdbuf();
  return static_cast<bool>(out);
}

void BM_InstallUpgradeDatabase(benchmark::State& state) {
  char pattern[] = "/tmp/qorn_update_bench_XXXXXX";
  const std::string root = mkdtemp(pattern);
  const std::string server = root + "/server";
  const std::string data = root + "/data";
  qorn::CreateFolders(server);
  qorn::CreateFolders(data + "/data");
  qorn::CreateFolders(data + "/updates");

  // The database, enciphered as the server delivers it, and its signed reference.
  std::string db = std::string("DBPJ\x01\x00", 6) + "20250301120000" + std::string(12, '\0');
  // A fixed seed gives the same content in every run. The header's 32 bytes (6 + 14 + 12) count
  // towards the size, so the loop adds 20,971,488.
  std::mt19937 gen(3);
  while (db.size() < kDatabaseBytes) db += static_cast<char>(gen());
  Write(server + "/plain.tdb", db);
  qorn::CFileEncryptor().EncryptFile(server + "/plain.tdb", server + "/db.bin", 0x1234);
  std::string file;
  {
    std::ifstream in(server + "/db.bin", std::ios::binary);
    file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Taken over the enciphered file, since those are the bytes the run downloads; SHA-1 gives 20.
  std::string digest(20, '\0');
  CryptoPP::SHA1().CalculateDigest(reinterpret_cast<CryptoPP::byte*>(digest.data()),
                                   reinterpret_cast<const CryptoPP::byte*>(file.data()),
                                   file.size());
  CryptoPP::AutoSeededRandomPool rng;
  CryptoPP::RSA::PrivateKey key;
  key.GenerateRandomWithKeySize(rng, 1024);
  CryptoPP::RSASS<CryptoPP::PKCS1v15, CryptoPP::SHA1>::Signer signer(key);
  std::string signature(signer.MaxSignatureLength(), '\0');
  // The message is the 20 raw digest bytes, not their hexadecimal text, and the signer hashes them
  // again. With a 1024-bit key the signature is 128 bytes, so 256 digits in the reference.
  signer.SignMessage(rng, reinterpret_cast<const CryptoPP::byte*>(digest.data()), 20,
                     reinterpret_cast<CryptoPP::byte*>(signature.data()));
  std::string der;
  CryptoPP::StringSink sink(der);
  CryptoPP::RSA::PublicKey(key).Save(sink);
  // Puts the public half of the generated key in force, so it must precede the first iteration.
  qorn::SetUpdatePublicKeyForTesting(der);
  file.clear();
  db.clear();
  // The names form a chain: this page leads to /ref.txt, which leads to /db.bin, and the
  // downloader maps each path onto the server folder.
  Write(server + "/main.txt", "[NorbaDB]\nHost=local\nPort=80\nPath=/ref.txt\n");
  Write(server + "/ref.txt", "[NorbaDB]\nFilepath=/db.bin\nLastUpdate=20250301120000\nFileHash=" +
                                 Hex(digest) + "\nSignature=" + Hex(signature) + "\n");

  long long peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Removed outside the timing, so that no iteration finds what the one before installed.
    std::remove((data + "/updates/installed.txt").c_str());
    std::remove((data + "/data/ldatabase.tdb").c_str());
    // Resetting the peak before reading the current memory makes VmHWM minus this baseline the
    // growth of one iteration, without what the set-up left resident.
    qorn::bench::ResetPeak();
    const long long before = qorn::bench::StatusBytes("VmRSS");
    state.ResumeTiming();
    struct Quiet : qorn::CUpdateRun {
      using CUpdateRun::CUpdateRun;
      void OnLogLine(const std::string&) override {}
    };
    Quiet run(data);
    run.Settings().updateDb = 1;
    run.Settings().serverPagePath = "/main.txt";
    run.SetDownloader([&](const std::string&, int, const std::string& path,
                          const std::string& local,
                          int64_t) { return CopyFile(server + path, local) ? 1 : -1; });
    // The flags must equal this one value, so any further result also counts as a failure. The
    // break, unlike a return, still reaches the clean-up below.
    if (run.RunUpdate() != 1 || run.GetResultFlags() != qorn::kResultDatabaseInstalled) {
      state.SkipWithError(run.GetLastErrorLine().c_str());
      break;
    }
    peak = std::max(peak, qorn::bench::StatusBytes("VmHWM") - before);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kDatabaseBytes));
  state.counters["peak_extra_MB"] = static_cast<double>(peak) / (1 << 20);
  qorn::SetUpdatePublicKeyForTesting("");
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_InstallUpgradeDatabase)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qorn::bench::Runs(5));

}  // namespace update_install_bench
