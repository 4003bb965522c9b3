// Text as it crosses between the program's Windows-1252 bytes and the UTF-8
// of the Linux desktop: what the clipboard carries, what a key types, what a
// label shows. Pure functions over byte strings: no locale, no toolkit.
//
// The program's text ends its lines with CR LF (and may hold a lone CR or LF
// anywhere); the desktop's text ends them with LF. A character that
// Windows-1252 lacks, and each byte of invalid UTF-8, becomes '?'.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Windows-1252 to UTF-8, byte for character.
std::string AnsiToUtf8(std::string_view ansi);

// UTF-8 to Windows-1252, character for byte.
std::string Utf8ToAnsi(std::string_view utf8);

// The program's text as the desktop expects it: UTF-8, and every line end
// (CR LF, a lone CR, a lone LF) one LF.
std::string AnsiToUtf8Lines(std::string_view ansi);
// The same for a text given in pieces that never part a CR LF: the size of
// the result first, then each piece appended.
std::size_t Utf8LinesSize(std::string_view ansi);
void AppendAnsiToUtf8Lines(std::string_view ansi, std::string& out);

// The desktop's text as the program holds it: Windows-1252, every line end
// (LF, CR LF, a lone CR) one CR LF, and the text ending at a zero byte if it
// has one, as clipboard text does.
std::string Utf8ToAnsiLines(std::string_view utf8);
// The same, converted in the string's own memory: a pasted text of tens of
// megabytes needs no second buffer.
void Utf8ToAnsiLinesInPlace(std::string& text);
