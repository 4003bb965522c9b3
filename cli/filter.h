// The filter: every input in order through the translation, to standard
// output, with one random sequence for the whole run.
//
// With one pass an input is read and translated a chunk at a time, so memory
// does not grow with its size, and a regular file's next chunk is read while
// this one is translated (chunk_reader.h); with more passes each input is
// read whole.
// An input that cannot be read, or that is the regular file standard output
// writes to, is reported and skipped; the first output failure, or running
// out of memory, ends the run. Does not parse the command line.
#pragma once

#include <cstddef>

#include "chunk_reader.h"
#include "command_line.h"

namespace cli {

// How much is read at a time.
inline constexpr std::size_t kChunkBytes = ChunkReader::kChunkBytes;

// Runs the filter and closes standard output. Returns the exit status: 0, or
// 1 when an input could not be read or was skipped, the output could not be
// written, or memory ran out.
int RunFilter(const Settings& settings);

}  // namespace cli
