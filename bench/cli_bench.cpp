// zorkel-cli on a large file to /dev/null, in each combination of Rand and
// Hard mode and with --utf-8: wall time and peak memory, beside the pass
// itself on the same text in this process (TranslateText over it in 64 MiB
// pieces read beforehand) and cat of the same file, all in one run. Prints a
// Markdown table of medians.
// Usage: zorkel-cli-bench ZORKEL_CLI [MiB] [RUNS]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "english_text.h"
#include "translate.h"

namespace {

struct Run {
  double seconds;
  long peakKiB;
};

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
      .count();
}

// Runs a command with the file as standard input and /dev/null as output.
Run Time(const std::vector<std::string>& command, const std::string& input) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int in = open(input.c_str(), O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(out, 1);
    std::vector<char*> argv;
    for (const std::string& word : command)
      argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const double seconds = Since(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "zorkel-cli-bench: %s failed\n", command[0].c_str());
    std::exit(1);
  }
  return Run{seconds, usage.ru_maxrss};
}

// The pass over the file in 64 MiB pieces, each read into memory first
// (not timed), as the filter's pass continues from piece to piece. The
// memory is given back before the next command starts, so that it does not
// count in that command's peak.
double PassSeconds(const std::string& path, bool rand, bool hard) {
  constexpr std::size_t kPiece = 64u << 20;
  std::string piece(kPiece, '\0');
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    std::fprintf(stderr, "zorkel-cli-bench: cannot read %s\n", path.c_str());
    std::exit(1);
  }
  RandomSource source;
  double seconds = 0;
  for (;;) {
    const std::size_t size = std::fread(piece.data(), 1, kPiece, f);
    if (size == 0) break;
    const auto start = std::chrono::steady_clock::now();
    TranslateText(source, piece.data(), size, rand, hard);
    seconds += Since(start);
  }
  std::fclose(f);
  return seconds;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Row {
  const char* name;
  std::vector<std::string> options;
  bool rand, hard;
  bool utf8;  // the filter decodes and encodes too: no pass to compare with
  std::vector<double> cli, pass;
  long peak = 0;
};

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: zorkel-cli-bench ZORKEL_CLI [MiB] [RUNS]\n");
    return 2;
  }
  const std::size_t mib = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 256;
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  const std::string path =
      "/tmp/zorkel-cli-bench-" + std::to_string(getpid()) + ".txt";
  {
    const std::string text = EnglishText(mib << 20);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
      std::fprintf(stderr, "zorkel-cli-bench: cannot write %s\n", path.c_str());
      return 1;
    }
    std::fclose(f);
  }
  const double bytes = static_cast<double>(mib << 20);
  std::vector<Row> rows = {
      {"Rand off, Hard off",
       {"--no-rand", "--no-hard"},
       false,
       false,
       false,
       {},
       {}},
      {"Rand off, Hard on", {"--no-rand"}, false, true, false, {}, {}},
      {"Rand on, Hard off", {"--no-hard"}, true, false, false, {}, {}},
      {"Rand on, Hard on", {}, true, true, false, {}, {}},
      {"Rand on, Hard on, --utf-8", {"--utf-8"}, true, true, true, {}, {}},
  };
  std::vector<double> cat;
  for (int i = 0; i < runs; ++i) {
    for (Row& row : rows) {
      std::vector<std::string> command = {argv[1]};
      command.insert(command.end(), row.options.begin(), row.options.end());
      const Run r = Time(command, path);
      row.cli.push_back(bytes / r.seconds / 1e6);
      row.peak = std::max(row.peak, r.peakKiB);
      if (!row.utf8)
        row.pass.push_back(bytes / PassSeconds(path, row.rand, row.hard) / 1e6);
    }
    cat.push_back(bytes / Time({"cat"}, path).seconds / 1e6);
  }
  std::remove(path.c_str());
  std::printf(
      "| %zu MiB to /dev/null (median of %d) | zorkel-cli MB/s (wall) | the "
      "pass alone MB/s | zorkel-cli / pass | peak memory |\n",
      mib, runs);
  std::printf("|---|---:|---:|---:|---:|\n");
  for (const Row& row : rows) {
    const double cli = Median(row.cli);
    const double pass = row.utf8 ? 0 : Median(row.pass);
    std::printf("| %s | %.0f | %s | %s | %.1f MiB |\n", row.name, cli,
                row.utf8 ? "–" : Fixed(pass, 0).c_str(),
                row.utf8 ? "–" : (Fixed(cli / pass, 2) + "×").c_str(),
                row.peak / 1024.0);
  }
  std::printf("| cat (reference) | %.0f | | | |\n", Median(cat));
  return 0;
}
