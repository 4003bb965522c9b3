// Standard output and its errors.
#include "output.h"

#include <cerrno>
#include <unistd.h>

#include "diagnostics.h"
#include "descriptor_transfer.h"

namespace cli {

// EPIPE means the reader has gone: false without a message, so the run ends quietly; any other
// error is reported.
bool WriteOutput(std::string_view bytes) {
  const int error = fdio::WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
  if (error == 0) return true;
  if (error != EPIPE) ReportFileError(kStandardOutputName, error);
  return false;
}

// A failed close is reported like a failed write.
bool CloseOutput() {
  if (close(STDOUT_FILENO) == 0) return true;
  ReportFileError(kStandardOutputName, errno);
  return false;
}

}  // namespace cli
