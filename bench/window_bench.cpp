// The window at scale, measured in-process under an X display with the
// desktop's backend: start to the first shown window; the Translate command
// on a 16 MiB text (fetch, translate, set, shown); Save and Load of a 16 MiB
// file; the text area on 64 MiB of ordinary lines and on 64 MiB that is one
// single line (the whole text set and fetched, each kind of keystroke
// handled and redrawn); a paste and a copy of 64 MiB through the X
// clipboard; and the resident memory with 64 MiB in the text area. Prints
// Markdown tables of medians beside the same run's reference figures.
// Usage: zorkel-window-bench [RUNS]
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>
#include <win32_module.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "backend.h"
#include "english_text.h"
#include "main_window.h"
#include "resource.h"
#include "scripted_dialogs.h"
#include "support/resident_memory.h"
#include "translate.h"

extern const Win32Module Win32ProgramModule;
HINSTANCE g_instance;

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kMiB = 1u << 20;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Worst(const std::vector<double>& values) {
  return *std::max_element(values.begin(), values.end());
}

double Time(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return Milliseconds(start, Clock::now());
}

// Handles every posted message, then lets the window draw what changed, as
// the user would see it.
void Settle() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  BackendPoll();
}

HWND OpenMainWindow() {
  g_instance = Win32InstanceOf(Win32ProgramModule);
  HWND window = CreateDialogParamA(g_instance, MAKEINTRESOURCEA(IDD_MAIN),
                                   nullptr, MainDialogProc, 0);
  ShowWindow(window, SW_SHOWDEFAULT);
  Settle();
  return window;
}


// Runs `child` in a fresh process; its figures come back through a pipe.
std::vector<double> InChild(const std::function<std::vector<double>()>& child,
                            std::size_t count) {
  int fds[2];
  std::vector<double> values(count, -1);
  if (pipe(fds) != 0) return values;
  const pid_t pid = fork();
  if (pid == 0) {
    const std::vector<double> got = child();
    const auto bytes = static_cast<ssize_t>(got.size() * sizeof(double));
    if (write(fds[1], got.data(), static_cast<std::size_t>(bytes)) != bytes)
      _exit(1);
    _exit(0);
  }
  close(fds[1]);
  const auto bytes = static_cast<ssize_t>(count * sizeof(double));
  if (read(fds[0], values.data(), static_cast<std::size_t>(bytes)) != bytes)
    values.assign(count, -1);
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return values;
}

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

void SetText(HWND window, const std::string& text) {
  SendDlgItemMessageA(window, IDC_TEXT, WM_SETTEXT, 0,
                      reinterpret_cast<LPARAM>(text.c_str()));
}

std::size_t TextLength(HWND window) {
  return static_cast<std::size_t>(
      SendDlgItemMessageA(window, IDC_TEXT, WM_GETTEXTLENGTH, 0, 0));
}

void Key(HWND edit, UINT vk, const char* text, unsigned modifiers = 0) {
  BackendInput input;
  input.modifiers = modifiers;
  Win32ReportKey(edit, vk, true, text, std::strlen(text), input);
  Win32ReportKey(edit, vk, false, "", 0, input);
  Settle();
}

void Wheel(HWND edit, unsigned modifiers) {
  BackendInput input;
  input.modifiers = modifiers;
  Win32ReportMouse(edit, WM_MOUSEWHEEL, 0, 0, -WHEEL_DELTA, input);
  Settle();
}

// Runs a command and waits for it, handling the window's events meanwhile
// (another program reading our clipboard needs us to answer).
bool RunWhileServing(const std::string& command) {
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) BackendWait(5);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Row {
  std::string what;
  double ms;
  std::string reference;
};

void PrintRows(const char* title, const std::vector<Row>& rows) {
  std::printf("\n%s\n\n| measure | window | reference, same run |\n", title);
  std::printf("|---|---:|---|\n");
  for (const Row& row : rows)
    std::printf("| %s | %.1f ms | %s |\n", row.what.c_str(), row.ms,
                row.reference.c_str());
}

std::string Ms(double ms) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.1f ms", ms);
  return buffer;
}

// The text area with one 64 MiB text: set, fetched, and each keystroke.
std::vector<Row> TextArea(HWND window, const std::string& text, bool oneLine,
                          int runs) {
  HWND edit = GetDlgItem(window, IDC_TEXT);
  std::vector<double> set, get, getFresh, reference;
  // A buffer of the text's size, already in memory: what the message itself
  // costs. A fresh one also pays for the memory the system hands over.
  std::vector<char> held(text.size() + 1, 1);
  for (int i = 0; i < runs; ++i) {
    SetText(window, "");
    Settle();
    set.push_back(Time([&] {
      SetText(window, text);
      Settle();
    }));
    get.push_back(Time([&] {
      SendMessageA(edit, WM_GETTEXT, held.size(),
                   reinterpret_cast<LPARAM>(held.data()));
    }));
    char* buffer = nullptr;
    getFresh.push_back(Time([&] {
      const std::size_t n = TextLength(window);
      buffer = static_cast<char*>(std::malloc(n + 1));
      SendMessageA(edit, WM_GETTEXT, n + 1, reinterpret_cast<LPARAM>(buffer));
    }));
    std::free(buffer);
    reference.push_back(Time([&] {
      buffer = static_cast<char*>(std::malloc(text.size() + 1));
      std::memcpy(buffer, text.data(), text.size() + 1);
    }));
    std::free(buffer);
  }
  // Keys in the middle of the text, where the most is before and after.
  SetFocus(edit);
  SendMessageA(edit, EM_SETSEL, text.size() / 2, static_cast<LPARAM>(text.size() / 2));
  SendMessageA(edit, EM_SCROLLCARET, 0, 0);
  Settle();
  struct KeyKind {
    const char* what;
    std::function<void()> press;
  };
  const std::vector<KeyKind> kinds = {
      {"type a character", [&] { Key(edit, 'X', "x"); }},
      {"Backspace", [&] { Key(edit, VK_BACK, "\b"); }},
      {"Delete", [&] { Key(edit, VK_DELETE, ""); }},
      {"Right arrow", [&] { Key(edit, VK_RIGHT, ""); }},
      {"Down arrow", [&] { Key(edit, VK_DOWN, ""); }},
      {"End", [&] { Key(edit, VK_END, ""); }},
      {"Page Down", [&] { Key(edit, VK_NEXT, ""); }},
      {"Ctrl+Home", [&] { Key(edit, VK_HOME, "", kInputControl); }},
      {oneLine ? "wheel, sideways" : "wheel",
       [&] { Wheel(edit, oneLine ? unsigned{kInputShift} : 0u); }},
  };
  const char* kind = oneLine ? "one 64 MiB line" : "64 MiB of lines";
  std::vector<Row> rows;
  rows.push_back({std::string("WM_SETTEXT of ") + kind + ", shown",
                  Median(set), ""});
  rows.push_back({std::string("WM_GETTEXT of ") + kind +
                      " into a buffer in memory",
                  Median(get), ""});
  rows.push_back({std::string("WM_GETTEXT of ") + kind +
                      " into a fresh buffer (as Translate does)",
                  Median(getFresh),
                  "copy of the text into a fresh buffer: " +
                      Ms(Median(reference))});
  for (const KeyKind& k : kinds) {
    std::vector<double> times;
    for (int i = 0; i < 21; ++i) {
      times.push_back(Time(k.press));
      // Back to the middle for the next press.
      if (std::strcmp(k.what, "End") == 0 ||
          std::strcmp(k.what, "Ctrl+Home") == 0 ||
          std::strcmp(k.what, "Page Down") == 0) {
        SendMessageA(edit, EM_SETSEL, text.size() / 2,
                     static_cast<LPARAM>(text.size() / 2));
        SendMessageA(edit, EM_SCROLLCARET, 0, 0);
        Settle();
      }
    }
    rows.push_back({std::string(k.what) + " in " + kind + " (worst " +
                        Ms(Worst(times)) + ")",
                    Median(times), ""});
  }
  return rows;
}

// A paste and a copy of the whole text through the X clipboard, with xclip
// as the other program.
std::vector<Row> Clipboard(HWND window, const std::string& text,
                           const std::string& path, int runs) {
  HWND edit = GetDlgItem(window, IDC_TEXT);
  std::vector<double> paste, copy, otherToOther;
  const std::string out = path + ".copied";
  for (int i = 0; i < runs; ++i) {
    SetText(window, "");
    Settle();
    RunWhileServing("xclip -selection clipboard -i '" + path + "'");
    paste.push_back(Time([&] {
      SendMessageA(edit, WM_PASTE, 0, 0);
      Settle();
    }));
    if (TextLength(window) < text.size()) {
      std::fprintf(stderr, "zorkel-window-bench: the paste came short\n");
      std::exit(1);
    }
    // The reference: the same text from xclip to xclip.
    RunWhileServing("xclip -selection clipboard -i '" + path + "'");
    otherToOther.push_back(Time([&] {
      RunWhileServing("xclip -selection clipboard -o > '" + out + "'");
    }));
    SendMessageA(edit, EM_SETSEL, 0, -1);
    copy.push_back(Time([&] {
      SendMessageA(edit, WM_COPY, 0, 0);
      RunWhileServing("xclip -selection clipboard -o > '" + out + "'");
    }));
  }
  std::remove(out.c_str());
  const std::string reference = "xclip to xclip: " + Ms(Median(otherToOther));
  return {{"paste of 64 MiB from another program (shown)", Median(paste),
           reference},
          {"copy of 64 MiB, read by another program", Median(copy),
           reference}};
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

  std::vector<double> startUp;
  for (int i = 0; i < runs; ++i) {
    startUp.push_back(InChild(
        [] {
          const auto start = Clock::now();
          if (!BackendOpen("zorkel")) _exit(1);
          OpenMainWindow();
          return std::vector<double>{Milliseconds(start, Clock::now())};
        },
        1)[0]);
  }
  // Memory with 64 MiB in the text area, in a process of its own: the text
  // is made, handed over and freed before the count.
  const double textKiB = 64.0 * 1024;
  const std::vector<double> memory = InChild(
      [] {
        if (!BackendOpen("zorkel")) _exit(1);
        HWND window = OpenMainWindow();
        for (int i = 0; i < 20; ++i) BackendPoll();
        const double idle = static_cast<double>(ResidentKiB());
        {
          const std::string text = EnglishText(64 * kMiB);
          SetText(window, text);
        }
        malloc_trim(0);
        Settle();
        return std::vector<double>{idle, static_cast<double>(ResidentKiB())};
      },
      2);
  const double idleKiB = memory[0];
  const double withTextKiB = memory[1] - memory[0];

  if (!BackendOpen("zorkel-window-bench")) {
    std::fprintf(stderr, "zorkel-window-bench: needs an X display\n");
    return 1;
  }
  HWND window = OpenMainWindow();

  // Translate, Save and Load on 16 MiB.
  const std::string text16 = EnglishText(16 * kMiB);
  const std::string path =
      "/tmp/zorkel-window-bench-" + std::to_string(getpid()) + ".txt";
  std::vector<double> translate, pass, load, save, stdioWrite, stdioRead;
  // Translate pressed again and again, as the user does; the first press
  // also pays for the memory its buffer takes.
  SetText(window, text16);
  Settle();
  const double firstTranslate = Time([&] {
    SendMessageA(window, WM_COMMAND, IDC_TRANSLATE, 0);
    Settle();
  });
  for (int i = 0; i < runs; ++i) {
    translate.push_back(Time([&] {
      SendMessageA(window, WM_COMMAND, IDC_TRANSLATE, 0);
      Settle();
    }));
  }
  std::string copy = text16;
  for (int i = 0; i < runs; ++i)
    pass.push_back(Time([&] { TranslateText(copy.data(), copy.size(), true, true); }));
  for (int i = 0; i < runs; ++i) {
    SetText(window, text16);
    Settle();
    std::remove(path.c_str());  // so that Save asks nothing
    BenchAnswerNextFileDialog(path);
    save.push_back(Time([&] { SendMessageA(window, WM_COMMAND, IDC_SAVE, 0); }));
    SetText(window, "");
    Settle();
    BenchAnswerNextFileDialog(path);
    load.push_back(Time([&] {
      SendMessageA(window, WM_COMMAND, IDC_LOAD, 0);
      Settle();
    }));
    if (TextLength(window) != text16.size()) {
      std::fprintf(stderr, "zorkel-window-bench: the text did not survive\n");
      return 1;
    }
    stdioWrite.push_back(Time([&] {
      if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(copy.data(), 1, copy.size(), f);
        fflush(f);
        fsync(fileno(f));
        std::fclose(f);
      }
    }));
    stdioRead.push_back(Time([&] {
      if (FILE* f = std::fopen(path.c_str(), "rb")) {
        if (std::fread(copy.data(), 1, copy.size(), f) != copy.size()) copy.clear();
        std::fclose(f);
      }
    }));
  }

  std::printf("| measure (median of %d) | window | reference, same run |\n", runs);
  std::printf("|---|---:|---|\n");
  std::printf("| start to first shown window | %.1f ms | |\n", Median(startUp));
  std::printf("| Translate, 16 MiB (fetch, translate, set, shown), pressed "
              "again and again | %.1f ms | the pass alone: %.1f ms |\n",
              Median(translate), Median(pass));
  std::printf("| the first Translate, 16 MiB | %.1f ms | |\n", firstTranslate);
  std::printf("| Save, 16 MiB | %.1f ms | stdio write + fsync: %.1f ms |\n",
              Median(save), Median(stdioWrite));
  std::printf("| Load, 16 MiB (shown) | %.1f ms | stdio read: %.1f ms |\n",
              Median(load), Median(stdioRead));
  std::printf("| idle memory (resident) | %.1f MiB | |\n", idleKiB / 1024.0);
  std::printf("| memory with 64 MiB in the text area (resident, more than idle) "
              "| %.1f MiB | the text: %.1f MiB; 1.5 times it + 16 MiB: %.1f MiB |\n",
              withTextKiB / 1024.0, textKiB / 1024.0,
              (1.5 * textKiB + 16 * 1024) / 1024.0);

  const std::string lines = EnglishText(64 * kMiB);
  PrintRows("The text area with 64 MiB of ordinary lines (keys: median of 21):",
            TextArea(window, lines, false, runs));
  const std::string line = OneLine(lines);
  PrintRows("The text area with 64 MiB on one single line (keys: median of 21):",
            TextArea(window, line, true, runs));
  {
    std::ofstream file(path, std::ios::binary);
    const std::string utf8 = lines;  // ASCII: the same bytes in UTF-8
    file.write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
  }
  PrintRows("The X clipboard, 64 MiB of ordinary lines:",
            Clipboard(window, lines, path, std::min(runs, 3)));
  std::remove(path.c_str());
  DestroyWindow(window);
  return 0;
}
