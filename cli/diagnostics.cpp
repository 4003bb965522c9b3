// Error messages. Each message goes out in one write so that lines from
// processes sharing the terminal do not interleave; a failure to write to
// standard error has nowhere to be reported and is ignored.
#include "diagnostics.h"

#include <cstring>
#include <string>
#include <unistd.h>

#include "descriptor_transfer.h"
#include "usage.h"

namespace cli {

void ReportFileError(std::string_view name, int error) {
  ReportFileProblem(name, std::strerror(error));
}

void ReportFileProblem(std::string_view name, std::string_view problem) {
  std::string line = "zorkel-cli: ";
  line += name;
  line += ": ";
  line += problem;
  line += '\n';
  fdio::WriteAll(STDERR_FILENO, line.data(), line.size());
}

void ReportUsageError(std::string_view message) {
  std::string text = "zorkel-cli: ";
  text += message;
  text += '\n';
  text += kHelpHint;
  fdio::WriteAll(STDERR_FILENO, text.data(), text.size());
}

}  // namespace cli
