// Windows-1252 <-> UTF-8 for the clipboard, keys and labels; see exchange.h.
//
// Runs of plain ASCII, the bulk of any real text, are copied in one piece;
// only line ends and bytes of 80..FF take the slow path.
#include "exchange.h"

#include <array>
#include <cstring>

#include "utf8.h"
#include "windows1252.h"

namespace {

// The UTF-8 form of every byte, built once so the hot loop only copies.
struct Utf8Form {
  char bytes[3];
  unsigned char length;
};

std::array<Utf8Form, 256> BuildForms() {
  std::array<Utf8Form, 256> forms{};
  for (int b = 0; b < 256; ++b) {
    std::string utf8;
    AppendUtf8(Windows1252ToUnicode(static_cast<unsigned char>(b)), utf8);
    forms[b].length = static_cast<unsigned char>(utf8.size());
    std::memcpy(forms[b].bytes, utf8.data(), utf8.size());
  }
  return forms;
}

const std::array<Utf8Form, 256>& Forms() {
  static const std::array<Utf8Form, 256> forms = BuildForms();
  return forms;
}

// The end of the run of bytes from `at` that need no conversion: ASCII, and
// no line end when `lineEnds` is set.
std::size_t PlainRunEnd(std::string_view s, std::size_t at, bool lineEnds) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  while (at < s.size()) {
    const unsigned char b = p[at];
    if (b >= 0x80 || (lineEnds && (b == '\r' || b == '\n'))) break;
    ++at;
  }
  return at;
}

void AppendFromAnsi(std::string_view ansi, bool lineEnds, std::string& out) {
  const auto& forms = Forms();
  std::size_t i = 0;
  while (i < ansi.size()) {
    const std::size_t run = PlainRunEnd(ansi, i, lineEnds);
    out.append(ansi.data() + i, run - i);
    i = run;
    if (i == ansi.size()) break;
    const auto b = static_cast<unsigned char>(ansi[i]);
    if (lineEnds && (b == '\r' || b == '\n')) {
      out.push_back('\n');
      i += (b == '\r' && i + 1 < ansi.size() && ansi[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    out.append(forms[b].bytes, forms[b].length);
    ++i;
  }
}

std::size_t SizeFromAnsi(std::string_view ansi, bool lineEnds) {
  const auto& forms = Forms();
  std::size_t size = 0;
  for (std::size_t i = 0; i < ansi.size(); ++i) {
    const auto b = static_cast<unsigned char>(ansi[i]);
    if (lineEnds && b == '\n' && i > 0 && ansi[i - 1] == '\r') continue;
    size += lineEnds && b == '\r' ? 1 : forms[b].length;
  }
  return size;
}

std::string FromAnsi(std::string_view ansi, bool lineEnds) {
  std::string out;
  out.reserve(SizeFromAnsi(ansi, lineEnds));
  AppendFromAnsi(ansi, lineEnds, out);
  return out;
}

// UTF-8 in text[read..) converted to Windows-1252 into text[0..), with
// every line end made CR LF when `lineEnds` is set. The bytes are read ahead
// of where they are written: `read` starts past room for every line end that
// grows (a LF or CR alone becomes CR LF).
void ConvertInPlace(std::string& text, std::size_t read, bool lineEnds) {
  char* p = text.data();
  const std::size_t end = text.size();
  std::size_t write = 0;
  while (read < end) {
    const std::size_t run =
        PlainRunEnd(std::string_view(p, end), read, lineEnds);
    std::memmove(p + write, p + read, run - read);
    write += run - read;
    read = run;
    if (read == end) break;
    const char c = p[read];
    if (lineEnds && (c == '\r' || c == '\n')) {
      read += (c == '\r' && read + 1 < end && p[read + 1] == '\n') ? 2 : 1;
      p[write++] = '\r';
      p[write++] = '\n';
      continue;
    }
    const Utf8Unit unit = DecodeUtf8(std::string_view(p + read, end - read));
    const int byte = unit.kind == Utf8Kind::kCharacter
                         ? UnicodeToWindows1252(unit.character)
                         : -1;
    read += unit.kind == Utf8Kind::kCharacter ? unit.length : 1;
    p[write++] = byte < 0 ? '?' : static_cast<char>(byte);
  }
  text.resize(write);
}

}  // namespace

std::string AnsiToUtf8(std::string_view ansi) { return FromAnsi(ansi, false); }

std::string Utf8ToAnsi(std::string_view utf8) {
  std::string text(utf8);
  ConvertInPlace(text, 0, false);
  return text;
}

std::string AnsiToUtf8Lines(std::string_view ansi) {
  return FromAnsi(ansi, true);
}

std::size_t Utf8LinesSize(std::string_view ansi) {
  return SizeFromAnsi(ansi, true);
}

void AppendAnsiToUtf8Lines(std::string_view ansi, std::string& out) {
  AppendFromAnsi(ansi, true, out);
}

std::string Utf8ToAnsiLines(std::string_view utf8) {
  std::string text(utf8);
  Utf8ToAnsiLinesInPlace(text);
  return text;
}

void Utf8ToAnsiLinesInPlace(std::string& text) {
  if (const void* zero = std::memchr(text.data(), '\0', text.size()))
    text.resize(static_cast<std::size_t>(static_cast<const char*>(zero) - text.data()));
  std::size_t growth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) ++growth;
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) ++growth;
  }
  const std::size_t size = text.size();
  if (growth > 0) {
    text.resize(size + growth);
    std::memmove(text.data() + growth, text.data(), size);
  }
  ConvertInPlace(text, growth, true);
}

