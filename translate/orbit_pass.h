// Rand mode without Hard mode, shared by every path of the fast pass: the
// bytes before the walk reaches the orbit one at a time, then the orbit's
// case pattern laid over the text in runs. Internal to the translate library.
//
// A path gives only how a run of bytes takes the pattern's cases; what the
// walk does and how many draws the pass takes is worked out here, once.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "pass_tables.h"

namespace pass {

// Translates `length` bytes of `text` into `out` (`text` itself, or bytes
// apart from it) from `state` and returns the state after the last draw.
// `caseRun(text, pattern, out, n)` must write the n bytes of `text` to `out`,
// each letter in the case of the same byte of `pattern` (0x20 for lower
// case, 0 for upper), every other byte as it is. Needs Tables::orbitFound.
template <typename CaseRun>
inline std::uint32_t OrbitPass(const Tables& t, std::uint32_t state,
                               const char* text, char* out, std::size_t length,
                               CaseRun&& caseRun) {
  std::uint32_t position = CycleIndex(t, state);
  std::uint64_t draws = 0;
  std::size_t done = 0;
  // The tail: from the first byte's position to the loop, a few dozen bytes
  // at most.
  for (; done < length && t.orbitIndex[position] == kOffOrbit; ++done) {
    const unsigned coin = ParityAt(t, position + 1);
    const unsigned lower = ParityAt(t, position + 2 * coin);
    out[done] = static_cast<char>(
        CaseByParity(static_cast<unsigned char>(text[done]), lower));
    draws += 2 + coin;
    position = (position + 2 + coin) & kCycleMask;
  }
  if (done == length) return Jump(t, state, draws);

  // On the loop: whole rounds take orbitDraws[orbitBytes] draws each, and
  // the part of a round from byte `at` on what orbitDraws says.
  const std::uint32_t round = t.orbitBytes;
  const std::uint32_t at = t.orbitIndex[position];
  const std::size_t rest = length - done;
  const std::uint32_t end = static_cast<std::uint32_t>((at + rest) % round);
  const std::uint64_t rounds = (at + rest) / round;
  draws += rounds * t.orbitDraws[round] + t.orbitDraws[end] - t.orbitDraws[at];

  std::uint32_t from = at;
  while (done < length) {
    const std::size_t run = std::min<std::size_t>(length - done, round - from);
    caseRun(text + done, t.orbitCase + from, out + done, run);
    done += run;
    from = 0;
  }
  return Jump(t, state, draws);
}

}  // namespace pass
