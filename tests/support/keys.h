// Keys as a backend reports them, for tests on the null backend: a key going
// down (with the text it types) and coming back up, with given modifiers.
#pragma once

#include <windows.h>

#include <string>

#include "backend.h"

inline void PressKey(HWND hwnd, UINT virtualKey, unsigned modifiers = 0,
                     const std::string& text = "") {
  BackendInput input;
  input.modifiers = modifiers;
  Win32ReportKey(hwnd, virtualKey, true, text.data(), text.size(), input);
  Win32ReportKey(hwnd, virtualKey, false, "", 0, input);
}

// Types UTF-8 text one character at a time, as keys without a virtual-key
// code of their own.
inline void TypeText(HWND hwnd, const std::string& utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t n = 1;
    while (i + n < utf8.size() &&
           (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80)
      ++n;
    const std::string one = utf8.substr(i, n);
    Win32ReportKey(hwnd, 0, true, one.data(), one.size());
    Win32ReportKey(hwnd, 0, false, "", 0);
    i += n;
  }
}
