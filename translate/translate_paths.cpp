// Choosing and running a path of the fast pass; see translate_paths.h.
#include "translate_paths.h"

#include <cstring>

#include "pass_kernels.h"
#include "pass_tables.h"
#include "translate_reference.h"

// The tail split below computes `done` from pass::kBatchBytes, so the kernels' batch size and the
// one published to tests must be equal or the reference pass would start at the wrong byte.
static_assert(kTranslateBatchBytes == pass::kBatchBytes);

const char* TranslatePathName(TranslatePath path) {
  switch (path) {
    case TranslatePath::kPortable:
      return "portable";
    case TranslatePath::kAvx512:
      return "avx512";
  }
  return "unknown";
}

bool TranslatePathAvailable(TranslatePath path) {
  switch (path) {
    case TranslatePath::kPortable:
      return true;
    case TranslatePath::kAvx512:
#if ZORKEL_HAVE_AVX512_PATH
      // Both conditions are needed: the processor features, and tables whose vector form fits what
      // the AVX-512 kernels load; failing either, the path counts as unavailable.
      return pass::Avx512Supported() && pass::GetTables().vectorTablesFit;
#else
      return false;
#endif
  }
  return false;
}

TranslatePath FastestTranslatePath() {
  // Probed once, on the first call, and kept for the life of the process.
  static const TranslatePath fastest =
      TranslatePathAvailable(TranslatePath::kAvx512) ? TranslatePath::kAvx512
                                                     : TranslatePath::kPortable;
  return fastest;
}

void TranslateTextOnPath(TranslatePath path, RandomSource& source,
                         const char* text, char* out, std::size_t length,
                         bool randMode, bool hardMode) {
  // A request for a path that is not available runs the portable kernels.
  const bool avx512 =
      path == TranslatePath::kAvx512 && TranslatePathAvailable(path);
  const pass::Tables& tables = pass::GetTables();
  // The orbit kernels take the whole length with no reference tail and return the generator state
  // after the last draw.
  if (randMode && !hardMode && tables.orbitFound) {
#if ZORKEL_HAVE_AVX512_PATH
    if (avx512) {
      source.state = pass::OrbitAvx512(tables, source.state, text, out, length);
      return;
    }
#endif
    source.state = pass::OrbitPortable(tables, source.state, text, out, length);
    return;
  }

  // Rand mode alone without its orbit goes whole through the reference pass.
  const std::size_t batches =
      randMode && !hardMode ? 0 : length / pass::kBatchBytes;
  // With length 150, batches is 2, so 128 bytes go through the kernels and 22 through the
  // reference pass.
  if (batches > 0) {
#if ZORKEL_HAVE_AVX512_PATH
    if (avx512) {
      source.state = pass::TranslateAvx512(tables, source.state, text, out,
                                           batches, randMode, hardMode);
    } else
#endif
    {
      source.state = pass::TranslatePortable(tables, source.state, text, out,
                                             batches, randMode, hardMode);
    }
  }
  const std::size_t done = batches * pass::kBatchBytes;
  // The reference pass works in place on `out`, so the tail is copied there first; in place the
  // bytes are already there.
  if (out != text) std::memcpy(out + done, text + done, length - done);
  // The reference pass starts from the state the kernels left, so the draws continue exactly as
  // one reference pass over the whole text.
  TranslateTextReference(source, out + done, length - done, randMode, hardMode);
}

void TranslateTextOnPath(TranslatePath path, RandomSource& source, char* text,
                         std::size_t length, bool randMode, bool hardMode) {
  TranslateTextOnPath(path, source, text, text, length, randMode, hardMode);
}
