// The fast pass in plain C++: the table-driven draw walk, then each byte of a
// batch from where its draws start; for Hard mode alone each byte from a
// table by the parities at a running count of draws; the orbit's case
// pattern for Rand mode alone. Runs anywhere; the vector paths must give the
// same bytes.
#include <bit>
#include <cstring>

#include "orbit_pass.h"
#include "pass_kernels.h"
#include "rand_walk.h"

namespace pass {

namespace {

// The parity of the 4 draws from cycle position `at` (below 2^17 + 2^9).
inline unsigned FourParityBits(const Tables& t, std::uint32_t at) {
  const std::uint8_t* p = t.parity + at / 8;
  return ((p[0] | (unsigned{p[1]} << 8)) >> (at % 8)) & 0xFu;
}

// Masks over a batch are built a bit at a time from the top, each bit
// shifted in at bit 63: a shift by a constant, where a shift by j would be
// a slow variable shift on x86-64 without BMI2.
inline std::uint64_t ShiftIn(std::uint64_t mask, bool bit) {
  return (mask >> 1) | (std::uint64_t{bit} << 63);
}

std::uint64_t EligibleBytes(const Tables& t, const unsigned char* in) {
  std::uint64_t eligible = 0;
  for (std::size_t j = 0; j < kBatchBytes; ++j)
    eligible = ShiftIn(eligible, t.keyCount[in[j]] != 0);
  return eligible;
}

// The case of each byte: in[j] for a letter gets bit 5 (0x20, lower case)
// from cases[j], any other byte stays as it is. No branch, so that a
// compiler can take many bytes an instruction.
void CaseBytes(const unsigned char* in, const unsigned char* cases,
               unsigned char* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char c = in[i];
    const unsigned letter =
        static_cast<unsigned char>((c | 0x20u) - 'a') < 26u ? 0x20u : 0u;
    out[i] = static_cast<unsigned char>((c & ~letter) | (cases[i] & letter));
  }
}

// A batch through CaseBytes on copies that cannot overlap: a loop of fixed
// length, which a compiler vectorises without checks.
void CaseBatch(const char* in, const unsigned char* cases, char* out) {
  unsigned char from[kBatchBytes], to[kBatchBytes];
  std::memcpy(from, in, kBatchBytes);
  CaseBytes(from, cases, to, kBatchBytes);
  std::memcpy(out, to, kBatchBytes);
}

// Writes one batch in Rand and Hard mode given the first draw of each byte.
// `cycle` is the cycle position and `state` the state before the batch's
// first draw.
void FinishBatch(const Tables& t, std::uint32_t cycle, std::uint32_t state,
                 const std::uint8_t* first, std::uint64_t eligible,
                 const char* text, char* out) {
  unsigned char in[kBatchBytes], cases[kBatchBytes];
  std::memcpy(in, text, kBatchBytes);
  std::uint64_t coins = 0;
  for (std::size_t j = 0; j < kBatchBytes; ++j) {
    const unsigned bits = FourParityBits(t, cycle + first[j]);
    const unsigned coin = (bits >> 1) & 1u;
    const unsigned parity = (bits >> (2 * coin)) & 1u;
    cases[j] = static_cast<unsigned char>(parity << 5);
    coins = ShiftIn(coins, coin);
  }
  CaseBatch(text, cases, out);
  // The look-alike draw comes after case, coin and case.
  constexpr unsigned kLookalikeDraw = 3;
  for (std::uint64_t left = coins & eligible; left; left &= left - 1) {
    const int j = std::countr_zero(left);
    const unsigned steps = first[j] + kLookalikeDraw + 1;
    const std::uint32_t value =
        DrawValue(t.jumpMul[steps] * state + t.jumpAdd[steps]);
    const unsigned char c = in[j];
    const std::uint32_t n = t.keyCount[c];
    const auto quotient =
        static_cast<std::uint32_t>((value * t.keyReciprocal[c]) >> 32);
    out[j] = t.keyAlternatives[c][value - quotient * n];
  }
}

std::uint32_t RandHardBatches(const Tables& t, std::uint32_t state,
                              std::uint32_t cycle, const char* text, char* out,
                              std::size_t batches) {
  RandWalk walk(t, cycle);
  std::uint16_t rows[kRandHardSteps];
  std::uint16_t steps[kRandHardSteps];
  std::uint8_t first[kBatchBytes];
  for (std::size_t b = 0; b < batches;
       ++b, text += kBatchBytes, out += kBatchBytes) {
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    const std::uint64_t eligible = EligibleBytes(t, in);
    StepRows(eligible, rows);
    const std::uint32_t before = walk.draws();
    const std::uint32_t draws = walk.Batch(eligible, rows, steps);
    FirstDraws(t, steps, rows, first);
    FinishBatch(t, (cycle + before) & kCycleMask, state, first, eligible, text,
                out);
    state = t.jumpMul[draws] * state + t.jumpAdd[draws];
  }
  return state;
}

// Hard mode alone: each byte from a table by its parities, found by a
// running count of draws; only the bytes of rows of three alternatives or
// more then take the state of their look-alike draw.
std::uint32_t HardBatches(const Tables& t, std::uint32_t state,
                          std::uint32_t cycle, const char* text, char* out,
                          std::size_t batches) {
  constexpr std::size_t kQuarter = kBatchBytes / 4;
  for (std::size_t b = 0; b < batches;
       ++b, text += kBatchBytes, out += kBatchBytes) {
    unsigned char in[kBatchBytes], bytes[kBatchBytes];
    std::memcpy(in, text, kBatchBytes);
    // Each such byte's place in the batch (low 6 bits) and its first draw.
    std::uint16_t full[kBatchBytes];
    unsigned fulls = 0;
    unsigned draw = 0;
    for (std::size_t q = 0; q < kBatchBytes; q += kQuarter) {
      // A quarter takes at most 32 draws, and the parity of the one after
      // its last is read too: 33 of the 57 bits.
      const std::uint64_t window = ParityBits57(t, cycle + draw);
      unsigned at = 0;
      for (std::size_t j = q; j < q + kQuarter; ++j) {
        const unsigned char c = in[j];
        bytes[j] = t.hardOut[c][(window >> at) & 3u];
        // Written always, kept only for such a byte: no branch.
        full[fulls] = static_cast<std::uint16_t>(j | ((draw + at) << 6));
        fulls += t.hardFull[c];
        at += t.hardDraws[c];
      }
      draw += at;
    }
    for (unsigned f = 0; f < fulls; ++f) {
      const unsigned j = full[f] & 63u;
      // The state after the byte's case draw and its look-alike draw.
      const unsigned steps = (full[f] >> 6) + 2;
      const std::uint32_t value =
          DrawValue(t.jumpMul[steps] * state + t.jumpAdd[steps]);
      const unsigned char c = in[j];
      const auto quotient =
          static_cast<std::uint32_t>((value * t.keyReciprocal[c]) >> 32);
      bytes[j] = static_cast<unsigned char>(
          t.keyAlternatives[c][value - quotient * t.keyCount[c]]);
    }
    std::memcpy(out, bytes, kBatchBytes);
    state = t.jumpMul[draw] * state + t.jumpAdd[draw];
    cycle = (cycle + draw) & kCycleMask;
  }
  return state;
}

// Bit i of `bits` as byte i: 0x20 where it is set, 0 where it is not.
void SpreadCases(std::uint64_t bits, unsigned char* cases) {
  for (std::size_t group = 0; group < kBatchBytes / 8; ++group) {
    // Byte i of `spread` keeps bit i of the group, then every byte that is
    // not zero becomes 0x20.
    const std::uint64_t spread =
        (((bits >> (8 * group)) & 0xFFu) * 0x0101010101010101u) &
        0x8040201008040201u;
    const std::uint64_t set =
        (((spread + 0x7F7F7F7F7F7F7F7Fu) >> 7) & 0x0101010101010101u) * 0x20;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(cases + 8 * group, &set, sizeof set);
    } else {
      for (std::size_t i = 0; i < 8; ++i)
        cases[8 * group + i] = static_cast<unsigned char>(set >> (8 * i));
    }
  }
}

std::uint32_t CaseBatches(const Tables& t, std::uint32_t state,
                          std::uint32_t cycle, const char* text, char* out,
                          std::size_t batches) {
  unsigned char cases[kBatchBytes];
  for (std::size_t b = 0; b < batches; ++b) {
    SpreadCases(
        ParityBits64(t, cycle + static_cast<std::uint32_t>(b * kBatchBytes)),
        cases);
    CaseBatch(text + b * kBatchBytes, cases, out + b * kBatchBytes);
  }
  return Jump(t, state, std::uint64_t{batches} * kBatchBytes);
}

// Lays the orbit's cases over `n` bytes (OrbitPass).
void CaseRun(const char* text, const std::uint8_t* pattern, char* out,
             std::size_t n) {
  for (; n >= kBatchBytes; n -= kBatchBytes) {
    CaseBatch(text, pattern, out);
    text += kBatchBytes;
    pattern += kBatchBytes;
    out += kBatchBytes;
  }
  unsigned char from[kBatchBytes], to[kBatchBytes];
  std::memcpy(from, text, n);
  CaseBytes(from, pattern, to, n);
  std::memcpy(out, to, n);
}

}  // namespace

std::uint32_t OrbitPortable(const Tables& tables, std::uint32_t state,
                            const char* text, char* out, std::size_t length) {
  return OrbitPass(tables, state, text, out, length, CaseRun);
}

std::uint32_t TranslatePortable(const Tables& tables, std::uint32_t state,
                                const char* text, char* out,
                                std::size_t batches, bool randMode,
                                bool hardMode) {
  const std::uint32_t cycle = CycleIndex(tables, state);
  if (randMode)
    return RandHardBatches(tables, state, cycle, text, out, batches);
  return hardMode ? HardBatches(tables, state, cycle, text, out, batches)
                  : CaseBatches(tables, state, cycle, text, out, batches);
}

}  // namespace pass
