// The bytes of an edit control, kept in chunks of a few kilobytes so that an
// edit anywhere in a text of tens of megabytes copies a few kilobytes, and
// with a summary per chunk that answers line and pixel questions without
// reading the text again: where line n starts, which line holds a position,
// how wide a stretch of one line is, how wide the widest line is.
//
// A line ends at CR LF, at a LF alone or at a CR alone. The storage takes any
// bytes; keeping a caret off the middle of a CR LF is the model's business.
// Widths come from EditMetrics: a pixel width per byte value and a tab
// spacing (a tab moves to the next multiple of it). No toolkit here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct EditMetrics {
  int widths[256];  // pixels per byte value; line-end bytes are not measured
  int tabWidth;     // > 0

  // One pixel a byte and tabs every eight: handy where no font is involved.
  static EditMetrics Cells();
};

class EditText {
 public:
  EditText();
  ~EditText();
  EditText(const EditText&) = delete;
  EditText& operator=(const EditText&) = delete;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char at(std::size_t pos) const;  // pos < size()
  void CopyOut(std::size_t pos, std::size_t count, char* out) const;
  std::string Substr(std::size_t pos, std::size_t count) const;

  // Calls f(const char* bytes, std::size_t n) for [from, to) in order.
  template <class F>
  void ForEachPiece(std::size_t from, std::size_t to, F&& f) const;

  void Assign(const char* bytes, std::size_t length);
  void Replace(std::size_t pos, std::size_t count, const char* bytes,
               std::size_t length);

  // Lines, counted from 0. A position at a line end belongs to the line it
  // ends; LineEnd is where that line end starts (size() for the last line).
  std::size_t LineCount() const { return breaks_ + 1; }
  std::size_t LineStart(std::size_t line) const;
  std::size_t LineEnd(std::size_t line) const;
  std::size_t LineOf(std::size_t pos) const;

  // Pixels. `from` and `to` lie on one line (no line end between them).
  void SetMetrics(const EditMetrics& metrics);
  const EditMetrics& Metrics() const { return metrics_; }
  // The x where [from, to) ends when it starts at x.
  std::int64_t Advance(std::int64_t x, std::size_t from, std::size_t to) const;
  struct Hit {
    std::size_t pos;
    std::int64_t x;  // the left edge of the byte at pos
  };
  // Starting at `from` at x0: the position in [from, to] nearest to
  // `target` (a byte is entered past its middle).
  Hit Nearest(std::size_t from, std::size_t to, std::int64_t x0,
              std::int64_t target) const;
  // Starting at `from` at x0: the first byte that reaches past `left` (its
  // right edge beyond it), or `to`.
  Hit FirstPast(std::size_t from, std::size_t to, std::int64_t x0,
                std::int64_t left) const;
  // The width of the widest line.
  std::int64_t WidestLine() const;
  // The x after one byte of a line that reaches it at x.
  std::int64_t Step(std::int64_t x, unsigned char byte) const;

 private:
  // x -> the x after a stretch with no line end: x + a, or, where the stretch
  // holds a tab, the first tab stop after x + a, plus c.
  struct Span {
    std::int64_t a = 0;
    bool tab = false;
    std::int64_t c = 0;
  };
  struct Chunk {
    std::unique_ptr<char[]> bytes;
    std::uint32_t size = 0;
    std::uint32_t breaks = 0;  // line ends whose last byte is here
    Span first;                // start to the first line end (all, if none)
    std::int64_t inner = 0;    // widest line wholly inside
    std::int64_t last = 0;     // after the last line end to the end, from 0
  };
  class ChunkWriter;

  std::int64_t Apply(const Span& span, std::int64_t x) const;
  void Summarize(Chunk& chunk) const;
  std::size_t ChunkOf(std::size_t pos) const;  // pos < size()
  void Erase(std::size_t pos, std::size_t count);
  void Insert(std::size_t pos, const char* bytes, std::size_t length);
  void KeepLineEndsWhole(std::size_t index);
  void MergeSmall(std::size_t index);
  void Reindex(std::size_t from);
  std::size_t NthLineEnd(const Chunk& chunk, std::size_t n) const;
  std::size_t LineEndsBefore(const Chunk& chunk, std::size_t offset) const;

  std::vector<Chunk> chunks_;
  std::vector<std::size_t> starts_;        // bytes before each chunk
  std::vector<std::size_t> breaksBefore_;  // line ends before each chunk
  std::size_t size_ = 0;
  std::size_t breaks_ = 0;
  EditMetrics metrics_;
  mutable std::int64_t widest_ = -1;  // -1: not known since the last edit
};

template <class F>
void EditText::ForEachPiece(std::size_t from, std::size_t to, F&& f) const {
  if (from >= to) return;
  std::size_t i = ChunkOf(from);
  std::size_t offset = from - starts_[i];
  while (from < to) {
    const Chunk& chunk = chunks_[i];
    const std::size_t n = std::min<std::size_t>(chunk.size - offset, to - from);
    f(chunk.bytes.get() + offset, n);
    from += n;
    offset = 0;
    ++i;
  }
}
