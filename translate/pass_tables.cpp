// Building the fast pass's tables; see pass_tables.h.
#include "pass_tables.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "translate.h"

namespace pass {

namespace {

// The Rand-mode walk over `bytes` bytes from a byte's first draw: the first
// draw of each byte and, last, the draws all of them take. Bit i of `parity`
// is the parity of the draw i + 1 draws after the first byte's first draw
// (the first byte's coin is bit 0); bit t of `eligible` says whether byte t
// has look-alikes, which with Hard mode on costs a coin of 1 one more draw.
std::uint32_t StepEntry(unsigned bytes, std::uint32_t parity,
                        std::uint32_t eligible) {
  std::uint32_t entry = 0;
  std::uint32_t draw = 0;
  for (unsigned t = 0; t < bytes; ++t) {
    entry |= draw << (8 * t);
    const std::uint32_t coin = (parity >> draw) & 1u;
    draw += 2 + coin * (1 + ((eligible >> t) & 1u));
  }
  return entry | draw;
}

// Finds a float that gives v / n as the truncated product float(v) * inverse
// for every v below 2^15, as the vector paths compute it, and checks it on
// every such v: 1 / n rounded to a float, or the first float above it that
// makes no product fall short of a whole quotient.
bool FindInverse(std::uint32_t n, float& inverse) {
  float candidate = 1.0f / static_cast<float>(n);
  for (int attempt = 0; attempt < 64; ++attempt) {
    bool exact = true;
    for (std::uint32_t v = 0; v < 0x8000u && exact; ++v) {
      exact = static_cast<std::uint32_t>(static_cast<float>(v) * candidate) ==
              v / n;
    }
    if (exact) {
      inverse = candidate;
      return true;
    }
    candidate = std::nextafter(candidate, 1.0f);
  }
  return false;
}

void BuildLookalikes(Tables& t) {
  for (int c = 0; c < 256; ++c) {
    t.keyAlternatives[c] = nullptr;
    t.keyCount[c] = 0;
    t.keyReciprocal[c] = 0;
  }
  // As in the reference pass, a later row with the same key wins.
  for (const LookalikeEntry& row : LookalikeTable) {
    const unsigned char key = ToLowerAscii(static_cast<unsigned char>(row.key));
    const std::size_t count = std::strlen(row.alternatives);
    t.keyAlternatives[key] = row.alternatives;
    t.keyCount[key] = static_cast<std::uint32_t>(count);
    t.keyReciprocal[key] =
        count ? ((std::uint64_t{1} << 32) + count - 1) / count : 0;
  }

  for (int c = 0; c < 256; ++c) {
    const std::uint32_t count = t.keyCount[c];
    t.hardDraws[c] = count ? 2 : 1;
    t.hardFull[c] = count >= 3;
    for (unsigned parities = 0; parities < 4; ++parities) {
      const unsigned pick = count == 2 ? parities >> 1 : 0;
      t.hardOut[c][parities] =
          count ? static_cast<std::uint8_t>(t.keyAlternatives[c][pick])
                : CaseByParity(static_cast<unsigned char>(c), parities & 1);
    }
  }

  t.vectorTablesFit = true;
  std::size_t used = 0;
  for (int c = 0; c < 128; ++c) {
    const bool letter = static_cast<unsigned>((c | 0x20) - 'a') < 26;
    t.vectorFirst[c] = letter ? 0xC0 : 0x80;
    t.vectorCount[c] = 0;
  }
  for (float& inverse : t.divInverse) inverse = 0;
  for (int c = 0; c < 256; ++c) {
    const std::uint32_t count = t.keyCount[c];
    if (count == 0) continue;
    if (c >= 128 || count > 15 || used + count > sizeof t.vectorAlternatives) {
      t.vectorTablesFit = false;
      continue;
    }
    t.vectorFirst[c] = static_cast<std::uint8_t>(used);
    t.vectorCount[c] = static_cast<std::uint8_t>(count);
    t.vectorRowCount[used] = static_cast<std::uint8_t>(count);
    for (std::uint32_t i = 0; i < count; ++i)
      t.vectorAlternatives[used++] =
          static_cast<std::uint8_t>(t.keyAlternatives[c][i]);
    if (count >= 2 && t.divInverse[count] == 0 &&
        !FindInverse(count, t.divInverse[count]))
      t.vectorTablesFit = false;
  }
  for (std::size_t i = used; i < sizeof t.vectorAlternatives; ++i)
    t.vectorAlternatives[i] = 0;
}

// The walk of Rand mode alone from cycle position p: the next byte's start.
std::uint32_t OrbitStep(const Tables& t, std::uint32_t p) {
  return (p + 2 + ParityAt(t, p + 1)) & kCycleMask;
}

// Finds the loop of the walk of Rand mode alone and checks that every
// position leads onto it. Needs Tables::parity.
void BuildOrbit(Tables& t) {
  t.orbitFound = false;
  for (std::uint16_t& index : t.orbitIndex) index = kOffOrbit;
  // The walk from 0 joins its loop within a few dozen bytes. Were it still
  // off the loop after these steps, the walk round below would never come
  // back to `entry`, and the tables would fail safe without the loop.
  constexpr std::uint32_t kStepsToTheLoop = 4096;
  std::uint32_t entry = 0;
  for (std::uint32_t i = 0; i < kStepsToTheLoop; ++i)
    entry = OrbitStep(t, entry);
  std::uint32_t bytes = 0;
  std::uint32_t draws = 0;
  std::uint32_t p = entry;
  do {
    if (bytes == kMaxOrbitBytes) return;
    const unsigned coin = ParityAt(t, p + 1);
    const unsigned lower = ParityAt(t, p + 2 * coin);
    t.orbitIndex[p] = static_cast<std::uint16_t>(bytes);
    t.orbitDraws[bytes] = draws;
    t.orbitCase[bytes] = static_cast<std::uint8_t>(lower << 5);
    draws += 2 + coin;
    ++bytes;
    p = OrbitStep(t, p);
  } while (p != entry);
  t.orbitBytes = bytes;
  t.orbitDraws[bytes] = draws;

  // A position from which the walk never meets the loop would be on another
  // one. The walk only goes forward, by 2 or 3, so one sweep down from the
  // top finds every position whose walk meets the loop before it wraps past
  // 2^17, holding what it found for the three positions above in registers;
  // a second sweep, with the low positions known, adds those that meet it
  // after one wrap. A walk that needs more would run twice round the cycle
  // off the loop; none does, and if one did, the check would only fail safe.
  std::vector<std::uint8_t> meets(kCycleLength);
  bool above1 = false, above2 = false, above3 = false;
  for (std::uint32_t q = kCycleLength; q-- > 0;) {
    const bool m =
        t.orbitIndex[q] != kOffOrbit || (ParityAt(t, q + 1) ? above3 : above2);
    meets[q] = m;
    above3 = above2;
    above2 = above1;
    above1 = m;
  }
  for (std::uint32_t q = kCycleLength; q-- > 0;) {
    if (!meets[q]) meets[q] = meets[OrbitStep(t, q)];
  }
  for (const std::uint8_t m : meets) {
    if (!m) return;
  }
  t.orbitFound = true;
}

void BuildTables(Tables& t) {
  std::uint32_t x = 0;
  for (std::uint32_t i = 0; i < kCycleLength; ++i) {
    x = (x * kMultiplier + kIncrement) & kCycleMask;
    t.parity[i / 8] |= static_cast<std::uint8_t>(((x >> 16) & 1u) << (i % 8));
  }
  for (std::size_t i = kCycleLength / 8; i < sizeof t.parity; ++i)
    t.parity[i] = t.parity[i - kCycleLength / 8];

  t.jumpMul[0] = 1;
  t.jumpAdd[0] = 0;
  for (std::size_t d = 1; d < std::size(t.jumpMul); ++d) {
    t.jumpMul[d] = t.jumpMul[d - 1] * kMultiplier;
    t.jumpAdd[d] = t.jumpAdd[d - 1] * kMultiplier + kIncrement;
  }
  t.powerMul[0] = kMultiplier;
  t.powerAdd[0] = kIncrement;
  for (int i = 1; i < 32; ++i) {
    t.powerMul[i] = t.powerMul[i - 1] * t.powerMul[i - 1];
    t.powerAdd[i] = t.powerMul[i - 1] * t.powerAdd[i - 1] + t.powerAdd[i - 1];
  }

  for (std::uint32_t i = 0; i < std::size(t.randHardStep); ++i) {
    t.randHardStep[i] =
        StepEntry(kRandHardStepBytes, i & ((1u << kRandHardStepBits) - 1),
                  i >> kRandHardStepBits);
    t.randHardDraws[i] = static_cast<std::uint16_t>(
        (t.randHardStep[i] & kStepDrawsMask) | (kRandHardStepBits << 8));
  }

  BuildLookalikes(t);
  BuildOrbit(t);
}

}  // namespace

const Tables& GetTables() {
  // Built in place: the tables are some tens of kilobytes.
  static const Tables* const tables = [] {
    static Tables t{};
    BuildTables(t);
    return &t;
  }();
  return *tables;
}

std::uint32_t CycleIndex(const Tables& tables, std::uint32_t state) {
  // Bit by bit: the low j bits of the cycle's states repeat every 2^j steps,
  // so once the position is right mod 2^j, it is right mod 2^(j+1) either as
  // it is or 2^j steps further on.
  std::uint32_t index = 0;
  std::uint32_t y = 0;  // the state `index` steps into the cycle
  for (unsigned j = 0; j < kCycleBits; ++j) {
    const std::uint32_t bit = 1u << j;
    if ((y ^ state) & bit) {
      y = tables.powerMul[j] * y + tables.powerAdd[j];
      index |= bit;
    }
  }
  return index;
}

std::uint32_t Jump(const Tables& tables, std::uint32_t state,
                   std::uint64_t draws) {
  // The generator's period is 2^32, so only the low 32 bits of the count
  // matter.
  for (int i = 0; i < 32; ++i) {
    if ((draws >> i) & 1u)
      state = tables.powerMul[i] * state + tables.powerAdd[i];
  }
  return state;
}

}  // namespace pass
