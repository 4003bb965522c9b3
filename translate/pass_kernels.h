// The fast pass's paths over whole batches. Internal to the translate library;
// translate_paths.h is the way in.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pass_tables.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZORKEL_HAVE_AVX512_PATH 1
#else
#define ZORKEL_HAVE_AVX512_PATH 0
#endif

namespace pass {

// Each translates `batches` * kBatchBytes bytes of `text` into `out` (which
// is `text` itself or does not overlap it), drawing from `state`, and
// returns the state after the last draw. Rand mode alone goes through the
// Orbit functions instead.
std::uint32_t TranslatePortable(const Tables& tables, std::uint32_t state,
                                const char* text, char* out,
                                std::size_t batches, bool randMode,
                                bool hardMode);
// Rand mode alone over a text of any length, as above; needs
// Tables::orbitFound.
std::uint32_t OrbitPortable(const Tables& tables, std::uint32_t state,
                            const char* text, char* out, std::size_t length);

#if ZORKEL_HAVE_AVX512_PATH
// Whether this processor (and the operating system) can run the AVX-512 path.
bool Avx512Supported();
std::uint32_t TranslateAvx512(const Tables& tables, std::uint32_t state,
                              const char* text, char* out, std::size_t batches,
                              bool randMode, bool hardMode);
std::uint32_t OrbitAvx512(const Tables& tables, std::uint32_t state,
                          const char* text, char* out, std::size_t length);
#endif

}  // namespace pass
