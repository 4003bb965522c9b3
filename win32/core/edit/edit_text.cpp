// The chunked bytes of an edit control and their summaries; see edit_text.h.
//
// Every chunk keeps a CR LF whole: no chunk ends with the CR of a CR LF whose
// LF starts the next one. A chunk's summary then depends on its own bytes
// only, and a CR at a chunk's end is always a line end of its own.
#include "edit_text.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The size of each chunk's buffer; the limits below keep a chunk's bytes under it.
constexpr std::size_t kCapacity = 8192;
// Chunks written whole are filled to this, leaving room to type into.
constexpr std::size_t kFill = 7168;
// An edit in place leaves two bytes free, so a CR at a chunk's end can always
// take in the LF that follows it.
constexpr std::size_t kInPlaceLimit = kCapacity - 2;
// A chunk smaller than this after an edit joins a neighbour with room.
constexpr std::size_t kSmall = kCapacity / 8;

bool IsLineEndByte(unsigned char b) { return b == '\n' || b == '\r'; }

// Whether the byte at k of p[0..n) is the last byte of a line end.
bool EndsLine(const unsigned char* p, std::size_t n, std::size_t k) {
  // A CR that is the chunk's last byte counts as a line end, which is right because chunks never
  // part a CR LF. In "a\r\nb" index 1 is not an end and index 2 is.
  return p[k] == '\n' || (p[k] == '\r' && (k + 1 == n || p[k + 1] != '\n'));
}

}  // namespace

EditMetrics EditMetrics::Cells() {
  EditMetrics m{};
  for (int& w : m.widths) w = 1;
  m.tabWidth = 8;
  return m;
}

// Writes bytes into new chunks filled to kFill, never parting a CR LF.
class EditText::ChunkWriter {
 public:
  explicit ChunkWriter(const EditText& owner) : owner_(owner) {}

  void Write(const char* bytes, std::size_t length) {
    while (length > 0) {
      // A new chunk starts only when the last one is full, and a LF after that chunk's final CR is
      // added to it instead: 7169 bytes ending in CR LF make one chunk of 7169.
      if (chunks_.empty() || chunks_.back().size >= kFill) {
        if (!chunks_.empty()) {
          Chunk& full = chunks_.back();
          if (full.bytes[full.size - 1] == '\r' && *bytes == '\n') {
            full.bytes[full.size++] = '\n';
            ++bytes;
            --length;
            continue;
          }
        }
        chunks_.emplace_back();
        chunks_.back().bytes = std::make_unique<char[]>(kCapacity);
      }
      Chunk& chunk = chunks_.back();
      // The chunk is below kFill here, so this subtraction can't wrap; a later Write goes on
      // filling the same chunk.
      const std::size_t n = std::min(length, kFill - chunk.size);
      std::memcpy(chunk.bytes.get() + chunk.size, bytes, n);
      chunk.size += static_cast<std::uint32_t>(n);
      bytes += n;
      length -= n;
    }
  }

  std::vector<Chunk> Finish() {
    for (Chunk& chunk : chunks_) owner_.Summarize(chunk);
    return std::move(chunks_);
  }

 private:
  const EditText& owner_;
  std::vector<Chunk> chunks_;
};

EditText::EditText() : metrics_(EditMetrics::Cells()) {}
EditText::~EditText() = default;

char EditText::at(std::size_t pos) const {
  const std::size_t i = ChunkOf(pos);
  return chunks_[i].bytes[pos - starts_[i]];
}

void EditText::CopyOut(std::size_t pos, std::size_t count, char* out) const {
  ForEachPiece(pos, pos + count, [&out](const char* bytes, std::size_t n) {
    std::memcpy(out, bytes, n);
    out += n;
  });
}

// Arguments are clamped: with 10 bytes, Substr(8, 5) gives 2 bytes and Substr(12, 1) gives none.
std::string EditText::Substr(std::size_t pos, std::size_t count) const {
  pos = std::min(pos, size_);
  count = std::min(count, size_ - pos);
  std::string out(count, '\0');
  CopyOut(pos, count, out.data());
  return out;
}

// The chunk before the first one that starts after pos holds pos. With starts {0, 7168}, 7167
// gives 0 and 7168 gives 1, and the text's size gives the last chunk.
std::size_t EditText::ChunkOf(std::size_t pos) const {
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), pos);
  return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

void EditText::Assign(const char* bytes, std::size_t length) {
  // The old chunks go first, so the new ones reuse their memory.
  chunks_.clear();
  chunks_.shrink_to_fit();
  ChunkWriter writer(*this);
  writer.Write(bytes, length);
  chunks_ = writer.Finish();
  size_ = length;
  Reindex(0);
}

void EditText::Replace(std::size_t pos, std::size_t count, const char* bytes,
                       std::size_t length) {
  pos = std::min(pos, size_);
  count = std::min(count, size_ - pos);
  if (count == 0 && length == 0) return;
  Erase(pos, count);
  Insert(pos, bytes, length);
  // Where the edit ends, chunks may now meet inside a CR LF, or be small.
  for (const std::size_t join : {pos + length, pos}) {
    // A join at 0 or at the end has no chunk on one side. A chunk that starts at a join above 0
    // has index 1 or more, so i - 1 exists.
    if (join == 0 || join >= size_) continue;
    const std::size_t i = ChunkOf(join);
    if (starts_[i] == join) KeepLineEndsWhole(i - 1);
  }
  if (size_ > 0) MergeSmall(ChunkOf(std::min(pos, size_ - 1)));
  if (size_ > 0 && pos + length < size_) MergeSmall(ChunkOf(pos + length));
}

void EditText::Erase(std::size_t pos, std::size_t count) {
  if (count == 0) return;
  const std::size_t first = ChunkOf(pos);
  const std::size_t last = ChunkOf(pos + count - 1);
  const std::size_t from = pos - starts_[first];
  const std::size_t to = pos + count - starts_[last];  // exclusive, in `last`
  if (first == last) {
    Chunk& chunk = chunks_[first];
    std::memmove(chunk.bytes.get() + from, chunk.bytes.get() + to,
                 chunk.size - to);
    chunk.size -= static_cast<std::uint32_t>(to - from);
  } else {
    // The first chunk is cut at from, the last loses its first `to` bytes, the chunks between go,
    // and an emptied end chunk goes too. With starts {0, 7168, 14336}, erasing 8000 bytes at 7000
    // keeps 7000 bytes of chunk 0, drops chunk 1 and removes 664 bytes of chunk 2.
    chunks_[first].size = static_cast<std::uint32_t>(from);
    Chunk& tail = chunks_[last];
    std::memmove(tail.bytes.get(), tail.bytes.get() + to, tail.size - to);
    tail.size -= static_cast<std::uint32_t>(to);
    Summarize(tail);
    chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                  chunks_.begin() + static_cast<std::ptrdiff_t>(last));
    if (chunks_[first + 1].size == 0)
      chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(first) + 1);
  }
  Summarize(chunks_[first]);
  if (chunks_[first].size == 0)
    chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(first));
  size_ -= count;
  Reindex(first == 0 ? 0 : first - 1);
}

void EditText::Insert(std::size_t pos, const char* bytes, std::size_t length) {
  if (length == 0) return;
  if (chunks_.empty()) {
    Assign(bytes, length);
    return;
  }
  std::size_t i;
  std::size_t offset;
  if (pos == size_) {
    i = chunks_.size() - 1;
    offset = chunks_[i].size;
  } else {
    i = ChunkOf(pos);
    offset = pos - starts_[i];
    // At a chunk's start, the end of the one before may have the room.
    if (offset == 0 && i > 0 && chunks_[i - 1].size + length <= kInPlaceLimit) {
      --i;
      offset = chunks_[i].size;
    }
  }
  Chunk& chunk = chunks_[i];
  // Past kInPlaceLimit, the chunk's front, the new bytes and its back are rewritten into fresh
  // chunks that replace it: a 7168-byte chunk takes 500 bytes in place, but 1100 bytes split it
  // into 7168 and 1100.
  if (chunk.size + length <= kInPlaceLimit) {
    char* at = chunk.bytes.get() + offset;
    std::memmove(at + length, at, chunk.size - offset);
    std::memcpy(at, bytes, length);
    chunk.size += static_cast<std::uint32_t>(length);
    Summarize(chunk);
  } else {
    ChunkWriter writer(*this);
    writer.Write(chunk.bytes.get(), offset);
    writer.Write(bytes, length);
    writer.Write(chunk.bytes.get() + offset, chunk.size - offset);
    std::vector<Chunk> fresh = writer.Finish();
    chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(i));
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(i),
                   std::make_move_iterator(fresh.begin()),
                   std::make_move_iterator(fresh.end()));
  }
  size_ += length;
  Reindex(i);
}

// Moves the LF at the start of chunk index + 1 onto chunk index when that chunk ends in CR, and
// drops the next chunk if this empties it.
void EditText::KeepLineEndsWhole(std::size_t index) {
  if (index + 1 >= chunks_.size()) return;
  Chunk& before = chunks_[index];
  Chunk& after = chunks_[index + 1];
  if (before.bytes[before.size - 1] != '\r' || after.bytes[0] != '\n') return;
  before.bytes[before.size++] = '\n';
  std::memmove(after.bytes.get(), after.bytes.get() + 1, after.size - 1);
  --after.size;
  Summarize(before);
  Summarize(after);
  if (after.size == 0)
    chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(index) + 1);
  Reindex(index);
}

void EditText::MergeSmall(std::size_t index) {
  // A 500-byte chunk between chunks of 7000 and 3000 can't join the 7000 within kFill, so it takes
  // in the 3000 and becomes 3500.
  if (index >= chunks_.size() || chunks_[index].size >= kSmall) return;
  std::size_t into = index;
  if (index > 0 && chunks_[index - 1].size + chunks_[index].size <= kFill)
    into = index - 1;
  else if (index + 1 < chunks_.size() &&
           chunks_[index].size + chunks_[index + 1].size <= kFill)
    into = index;
  else
    return;
  Chunk& target = chunks_[into];
  Chunk& source = chunks_[into + 1];
  std::memcpy(target.bytes.get() + target.size, source.bytes.get(),
              source.size);
  target.size += source.size;
  Summarize(target);
  chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(into) + 1);
  Reindex(into);
}

// Running sums start from the entry before `from`, which must already be right, and any reindex
// also drops the cached widest line. Sizes 7168 and 3000 with 10 and 4 line ends give starts {0,
// 7168}, counts before {0, 10} and 14 in all.
void EditText::Reindex(std::size_t from) {
  starts_.resize(chunks_.size());
  breaksBefore_.resize(chunks_.size());
  for (std::size_t i = from; i < chunks_.size(); ++i) {
    starts_[i] = i == 0 ? 0 : starts_[i - 1] + chunks_[i - 1].size;
    breaksBefore_[i] =
        i == 0 ? 0 : breaksBefore_[i - 1] + chunks_[i - 1].breaks;
  }
  breaks_ = chunks_.empty() ? 0 : breaksBefore_.back() + chunks_.back().breaks;
  widest_ = -1;
}

// n counts from 1. For a CR LF the offset is that of the LF, so LineStart adds 1 to reach the next
// line.
std::size_t EditText::NthLineEnd(const Chunk& chunk, std::size_t n) const {
  const auto* p = reinterpret_cast<const unsigned char*>(chunk.bytes.get());
  for (std::size_t k = 0; k < chunk.size; ++k) {
    if (IsLineEndByte(p[k]) && EndsLine(p, chunk.size, k) && --n == 0) return k;
  }
  return chunk.size;  // not reached while the summaries are right
}

// A CR followed by LF is not counted, so an offset between the two stays on the CR's line.
std::size_t EditText::LineEndsBefore(const Chunk& chunk,
                                     std::size_t offset) const {
  const auto* p = reinterpret_cast<const unsigned char*>(chunk.bytes.get());
  std::size_t count = 0;
  for (std::size_t k = 0; k < offset; ++k)
    if (IsLineEndByte(p[k]) && EndsLine(p, chunk.size, k)) ++count;
  return count;
}

std::size_t EditText::LineStart(std::size_t line) const {
  if (line == 0) return 0;
  if (line > breaks_) return size_;
  const auto past =
      std::lower_bound(breaksBefore_.begin(), breaksBefore_.end(), line);
  const std::size_t i =
      static_cast<std::size_t>(past - breaksBefore_.begin()) - 1;
  return starts_[i] + NthLineEnd(chunks_[i], line - breaksBefore_[i]) + 1;
}

std::size_t EditText::LineEnd(std::size_t line) const {
  if (line + 1 >= LineCount()) return size_;
  const std::size_t next = LineStart(line + 1);
  if (at(next - 1) == '\n' && next >= 2 && at(next - 2) == '\r')
    return next - 2;
  return next - 1;
}

std::size_t EditText::LineOf(std::size_t pos) const {
  pos = std::min(pos, size_);
  if (pos == 0) return 0;
  const std::size_t i = ChunkOf(pos - 1);
  return breaksBefore_[i] + LineEndsBefore(chunks_[i], pos - starts_[i]);
}

void EditText::SetMetrics(const EditMetrics& metrics) {
  metrics_ = metrics;
  // Tab stops divide by tabWidth, so it is kept at least 1, and every summary holds widths, so all
  // of them are redone.
  if (metrics_.tabWidth <= 0) metrics_.tabWidth = 1;
  for (Chunk& chunk : chunks_) Summarize(chunk);
  widest_ = -1;
}

std::int64_t EditText::Step(std::int64_t x, unsigned char byte) const {
  // With tab 8, x 5 goes to 8 and x 8 goes to 16, so a tab already on a stop moves a full stop on;
  // line-end bytes add nothing.
  if (byte == '\t') {
    const std::int64_t tab = metrics_.tabWidth;
    return (x / tab + 1) * tab;
  }
  if (IsLineEndByte(byte)) return x;
  return x + metrics_.widths[byte];
}

// Adds span.a, moves to the next tab stop, then adds span.c. With tab 8, "ab\tcd\te" has a 2 and c
// 9, so from x 3 it gives 8 + 9 = 17, as stepping byte by byte does.
std::int64_t EditText::Apply(const Span& span, std::int64_t x) const {
  if (!span.tab) return x + span.a;
  const std::int64_t tab = metrics_.tabWidth;
  return ((x + span.a) / tab + 1) * tab + span.c;
}

// Works from the chunk's own bytes only: the span up to its first line end (all of the chunk if it
// has none), its count of line ends, the widest line lying wholly inside it, and the x at its end
// measured from its last line's start.
void EditText::Summarize(Chunk& chunk) const {
  const auto* p = reinterpret_cast<const unsigned char*>(chunk.bytes.get());
  const std::size_t n = chunk.size;
  const int* widths = metrics_.widths;
  const std::int64_t tab = metrics_.tabWidth;
  Span first;
  bool seenEnd = false;
  std::int64_t x = 0;  // after the first line end: the x on that line
  std::int64_t inner = 0;
  std::uint32_t breaks = 0;
  std::size_t k = 0;
  while (k < n) {
    // A run of plain bytes is summed before the next tab or line end.
    std::int64_t run = 0;
    std::size_t j = k;
    while (j < n && p[j] != '\t' && !IsLineEndByte(p[j])) run += widths[p[j++]];
    if (!seenEnd)
      (first.tab ? first.c : first.a) += run;
    else
      x += run;
    if (j == n) break;
    const unsigned char b = p[j];
    k = j + 1;
    if (b == '\t') {
      // After the span's first tab, c counts from a tab stop, so later tabs round c itself and the
      // span fits any starting x.
      if (seenEnd)
        x = (x / tab + 1) * tab;
      else if (!first.tab)
        first.tab = true;
      else
        first.c = (first.c / tab + 1) * tab;
      continue;
    }
    if (!EndsLine(p, n, j)) continue;  // the CR of a CR LF
    ++breaks;
    // Only a line lying between two of this chunk's line ends is inner; the first line may begin
    // in an earlier chunk.
    if (seenEnd) inner = std::max(inner, x);
    seenEnd = true;
    x = 0;
  }
  chunk.breaks = breaks;
  chunk.first = first;
  chunk.inner = inner;
  chunk.last = seenEnd ? x : 0;
}

std::int64_t EditText::Advance(std::int64_t x, std::size_t from,
                               std::size_t to) const {
  // A chunk wholly inside [from, to) adds its first span, which is its full width when it holds no
  // line end; part of a chunk is stepped byte by byte.
  if (from >= to) return x;
  std::size_t i = ChunkOf(from);
  std::size_t offset = from - starts_[i];
  while (from < to) {
    const Chunk& chunk = chunks_[i];
    const std::size_t n = std::min<std::size_t>(chunk.size - offset, to - from);
    if (n == chunk.size) {
      x = Apply(chunk.first, x);
    } else {
      const auto* p =
          reinterpret_cast<const unsigned char*>(chunk.bytes.get()) + offset;
      for (std::size_t k = 0; k < n; ++k) x = Step(x, p[k]);
    }
    from += n;
    offset = 0;
    ++i;
  }
  return x;
}

EditText::Hit EditText::Nearest(std::size_t from, std::size_t to,
                                std::int64_t x0, std::int64_t target) const {
  std::int64_t x = x0;
  if (from >= to) return {from, x};
  std::size_t i = ChunkOf(from);
  std::size_t offset = from - starts_[i];
  while (from < to) {
    const Chunk& chunk = chunks_[i];
    const std::size_t n = std::min<std::size_t>(chunk.size - offset, to - from);
    const std::int64_t whole = n == chunk.size ? Apply(chunk.first, x) : -1;
    // A whole chunk that still ends at or before target is skipped at once; otherwise its bytes
    // are walked.
    if (whole >= 0 && whole <= target) {
      x = whole;
    } else {
      const auto* p =
          reinterpret_cast<const unsigned char*>(chunk.bytes.get()) + offset;
      for (std::size_t k = 0; k < n; ++k) {
        const std::int64_t next = Step(x, p[k]);
        // Stops before a byte when target is left of the byte's middle, and a tie goes right: for
        // a byte from 10 to 20, target 14 stays at 10 and target 15 goes past it.
        if (2 * target < x + next) return {from + k, x};
        x = next;
      }
    }
    from += n;
    offset = 0;
    ++i;
  }
  return {to, x};
}

EditText::Hit EditText::FirstPast(std::size_t from, std::size_t to,
                                  std::int64_t x0, std::int64_t left) const {
  std::int64_t x = x0;
  if (from >= to) return {from, x};
  std::size_t i = ChunkOf(from);
  std::size_t offset = from - starts_[i];
  while (from < to) {
    const Chunk& chunk = chunks_[i];
    const std::size_t n = std::min<std::size_t>(chunk.size - offset, to - from);
    const std::int64_t whole = n == chunk.size ? Apply(chunk.first, x) : -1;
    if (whole >= 0 && whole <= left) {
      x = whole;
    } else {
      const auto* p =
          reinterpret_cast<const unsigned char*>(chunk.bytes.get()) + offset;
      for (std::size_t k = 0; k < n; ++k) {
        const std::int64_t next = Step(x, p[k]);
        // With bytes 10 wide from x 0 and left 25, this returns the third byte at x 20; a byte
        // that ends exactly at left is passed.
        if (next > left) return {from + k, x};
        x = next;
      }
    }
    from += n;
    offset = 0;
    ++i;
  }
  return {to, x};
}

std::int64_t EditText::WidestLine() const {
  // The value stays cached until Reindex or SetMetrics sets widest_ back to -1.
  if (widest_ >= 0) return widest_;
  std::int64_t widest = 0;
  std::int64_t x = 0;  // on the line that runs into the next chunk
  for (const Chunk& chunk : chunks_) {
    if (chunk.breaks == 0) {
      x = Apply(chunk.first, x);
      continue;
    }
    // x is the width of the line running on from earlier chunks. A chunk with line ends closes
    // that line with its first span, offers its inner lines, and starts the next line at its last
    // x.
    widest = std::max({widest, Apply(chunk.first, x), chunk.inner});
    x = chunk.last;
  }
  // The last line ends with the text. A chunk 5000 wide with no line ends, then a chunk with first
  // 300, inner 80 and last 40, give 5300.
  widest_ = std::max(widest, x);
  return widest_;
}
