// The fast pass in plain C++: the table-driven draw walk, then each byte of a
// batch from where its draws start; the orbit's case pattern for Rand mode
// alone. Runs anywhere; the vector paths must give the same bytes.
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

// Writes one batch in Hard mode given the first draw of each byte. `cycle`
// is the cycle position and `state` the state before the batch's first
// draw.
template <bool kRand>
void FinishBatch(const Tables& t, std::uint32_t cycle, std::uint32_t state,
                 const std::uint8_t* first, std::uint64_t eligible,
                 const char* text, char* out) {
  unsigned char in[kBatchBytes], cases[kBatchBytes];
  std::memcpy(in, text, kBatchBytes);
  std::uint64_t coins = 0;
  for (std::size_t j = 0; j < kBatchBytes; ++j) {
    const unsigned bits = FourParityBits(t, cycle + first[j]);
    // Without Rand mode there is no coin, and no second case draw.
    const unsigned coin = kRand ? (bits >> 1) & 1u : 1u;
    const unsigned parity = kRand ? (bits >> (2 * coin)) & 1u : bits & 1u;
    cases[j] = static_cast<unsigned char>(parity << 5);
    coins = ShiftIn(coins, coin);
  }
  CaseBatch(text, cases, out);
  // The look-alike draw comes after the case draw, or after case, coin and
  // case in Rand mode.
  constexpr unsigned kLookalikeDraw = kRand ? 3 : 1;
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
    FinishBatch<true>(t, (cycle + before) & kCycleMask, state, first, eligible,
                      text, out);
    state = t.jumpMul[draws] * state + t.jumpAdd[draws];
  }
  return state;
}

std::uint32_t HardBatches(const Tables& t, std::uint32_t state,
                          std::uint32_t cycle, const char* text, char* out,
                          std::size_t batches) {
  std::uint8_t first[kBatchBytes];
  for (std::size_t b = 0; b < batches;
       ++b, text += kBatchBytes, out += kBatchBytes) {
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    const std::uint64_t eligible = EligibleBytes(t, in);
    unsigned draw = 0;
    for (std::size_t j = 0; j < kBatchBytes; ++j) {
      first[j] = static_cast<std::uint8_t>(draw);
      draw += 1 + ((eligible >> j) & 1u);
    }
    FinishBatch<false>(t, cycle, state, first, eligible, text, out);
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
