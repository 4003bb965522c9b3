// The filter's loop over inputs and chunks.
#include "filter.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "chunk_reader.h"
#include "diagnostics.h"
#include "output.h"
#include "output_file.h"
#include "pass.h"
#include "translate.h"

namespace cli {

namespace {

// The longest UTF-8 sequence that can be cut short: a 4-byte one missing its
// last byte. That many bytes may be carried from one read to the next.
constexpr std::size_t kMaxCarried = 3;

enum class Outcome { kDone, kReadFailed, kWriteFailed };

class Filter {
 public:
  explicit Filter(const Settings& settings)
      : settings_(settings), source_{settings.seed} {}

  // Translates one open input. A read error is reported, and what was read
  // before it is still translated and written.
  Outcome Translate(int fd, std::string_view name) {
    return settings_.passes == 1 ? Stream(fd, name) : Whole(fd, name);
  }

 private:
  Outcome Stream(int fd, std::string_view name) {
    static_assert(kMaxCarried <= ChunkReader::kRoomBefore);
    ChunkReader reader(fd);
    Outcome outcome = Outcome::kDone;
    char carry[kMaxCarried];
    std::size_t carried = 0;
    for (;;) {
      const ChunkReader::Chunk chunk = reader.Next();
      if (chunk.error != 0) {
        ReportFileError(name, chunk.error);
        outcome = Outcome::kReadFailed;
      }
      const bool atEnd = chunk.size == 0;
      // The bytes carried from the chunk before go in front of this one.
      char* const start = chunk.data - carried;
      std::copy(carry, carry + carried, start);
      const std::size_t held = carried + chunk.size;
      std::string_view translated;
      if (!settings_.modes.utf8) {
        // Byte for byte, in place: nothing is carried.
        TranslateText(source_, start, held, settings_.modes.randMode,
                      settings_.modes.hardMode);
        translated = {start, held};
        carried = 0;
      } else {
        out_.clear();
        const std::size_t used = TranslatePiece(
            source_, settings_.modes, {start, held}, atEnd, out_, scratch_);
        translated = out_;
        carried = held - used;
        std::copy(start + used, start + held, carry);
      }
      if (!WriteOutput(translated)) return Outcome::kWriteFailed;
      if (atEnd) return outcome;
    }
  }

  Outcome Whole(int fd, std::string_view name) {
    Outcome outcome = Outcome::kDone;
    std::string text;
    ChunkReader reader(fd);
    for (;;) {
      const ChunkReader::Chunk chunk = reader.Next();
      if (chunk.error != 0) {
        ReportFileError(name, chunk.error);
        outcome = Outcome::kReadFailed;
      }
      if (chunk.size == 0) break;
      text.append(chunk.data, chunk.size);
    }
    for (unsigned pass = 0; pass < settings_.passes; ++pass) {
      out_.clear();
      TranslatePiece(source_, settings_.modes, text, true, out_, scratch_);
      text.swap(out_);
    }
    if (!WriteOutput(text)) return Outcome::kWriteFailed;
    return outcome;
  }

  const Settings& settings_;
  RandomSource source_;
  std::string out_;
  std::string scratch_;
};

}  // namespace

int RunFilter(const Settings& settings) {
  Filter filter(settings);
  bool readFailed = false;
  const std::optional<FileIdentity> output = RegularOutputFile();
  // Whether the run goes on: not after a failed write, nor once memory has
  // run out.
  auto translate = [&](int fd, std::string_view name) {
    if (output && IsOpenOn(fd, *output)) {
      ReportFileProblem(name, "input file is output file");
      readFailed = true;
      return true;
    }
    try {
      const Outcome outcome = filter.Translate(fd, name);
      readFailed |= outcome == Outcome::kReadFailed;
      return outcome != Outcome::kWriteFailed;
    } catch (const std::bad_alloc&) {
      ReportFileError(name, ENOMEM);
      return false;
    }
  };

  // No FILE means standard input, as "-" does.
  static const std::vector<std::string> kStandardInputOnly = {"-"};
  const std::vector<std::string>& inputs =
      settings.inputs.empty() ? kStandardInputOnly : settings.inputs;
  for (const std::string& input : inputs) {
    if (input == "-") {
      if (!translate(STDIN_FILENO, kStandardInputName)) return 1;
      continue;
    }
    const int fd = open(input.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      ReportFileError(input, errno);
      readFailed = true;
      continue;
    }
    const bool written = translate(fd, input);
    close(fd);  // read-only: nothing can be lost here
    if (!written) return 1;
  }
  if (!CloseOutput()) return 1;
  return readFailed ? 1 : 0;
}

}  // namespace cli
