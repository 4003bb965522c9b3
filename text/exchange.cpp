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

std::string FromUtf8(std::string_view utf8, bool lineEnds) {
  if (lineEnds) {
    if (const void* zero = std::memchr(utf8.data(), '\0', utf8.size()))
      utf8 = utf8.substr(0, static_cast<const char*>(zero) - utf8.data());
  }
  std::string out;
  out.reserve(utf8.size() + (lineEnds ? utf8.size() / 32 : 0));
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t run = PlainRunEnd(utf8, i, lineEnds);
    out.append(utf8.data() + i, run - i);
    i = run;
    if (i == utf8.size()) break;
    const char c = utf8[i];
    if (lineEnds && (c == '\r' || c == '\n')) {
      out += "\r\n";
      i += (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    const Utf8Unit unit = DecodeUtf8(utf8.substr(i));
    const int byte = unit.kind == Utf8Kind::kCharacter
                         ? UnicodeToWindows1252(unit.character)
                         : -1;
    out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    i += unit.kind == Utf8Kind::kCharacter ? unit.length : 1;
  }
  return out;
}

}  // namespace

std::string AnsiToUtf8(std::string_view ansi) { return FromAnsi(ansi, false); }

std::string Utf8ToAnsi(std::string_view utf8) { return FromUtf8(utf8, false); }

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
  return FromUtf8(utf8, true);
}
