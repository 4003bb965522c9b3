// "Load file...": the text area's content replaced by a file's bytes.
#include <commdlg.h>

#include <cstdlib>

#include "resource.h"
#include "file_dialog_record.h"
#include "file_messages.h"
#include "text_file.h"

namespace {

// The first buffer for a file whose size says less than this.
constexpr SIZE_T kFirstBuffer = 4096;

const char kTooLarge[] =
    "It is larger than 64 MiB, the most the text area takes.";

// Reads the whole file into a new buffer with a zero byte after it; on
// failure shows why and returns null.
char* ReadWholeFile(HWND mainWindow, const char* path, HANDLE file) {
  // A device or a pipe has no size to read, and a FIFO or /dev/zero would
  // be waited on or never end: only disk files.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    ShowLoadError(mainWindow, path,
                  "It is not a regular file (a device or a pipe).");
    return nullptr;
  }
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size)) {
    ShowLoadSystemError(mainWindow, path);
    return nullptr;
  }
  if (size.QuadPart > kLargestTextFile) {
    ShowLoadError(mainWindow, path, kTooLarge);
    return nullptr;
  }
  // The file is read to its end whatever its size said: the files of /proc
  // and /sys say 0 or a page. One byte of room more than the size shows
  // that the end has come; one more holds the zero byte.
  SIZE_T capacity = static_cast<SIZE_T>(size.QuadPart) + 1;
  if (capacity < kFirstBuffer) capacity = kFirstBuffer;
  char* buffer = static_cast<char*>(std::malloc(capacity + 1));
  SIZE_T got = 0;
  for (;;) {
    if (buffer && got == capacity) {
      if (capacity > static_cast<SIZE_T>(kLargestTextFile)) {
        ShowLoadError(mainWindow, path, kTooLarge);
        std::free(buffer);
        return nullptr;
      }
      capacity = capacity * 2 < static_cast<SIZE_T>(kLargestTextFile) + 1
                     ? capacity * 2
                     : static_cast<SIZE_T>(kLargestTextFile) + 1;
      char* larger = static_cast<char*>(std::realloc(buffer, capacity + 1));
      if (!larger) std::free(buffer);
      buffer = larger;
    }
    if (!buffer) {
      ShowLoadError(mainWindow, path, "There is not enough memory.");
      return nullptr;
    }
    DWORD read = 0;
    if (!ReadFile(file, buffer + got, static_cast<DWORD>(capacity - got), &read,
                  nullptr)) {
      ShowLoadSystemError(mainWindow, path);
      std::free(buffer);
      return nullptr;
    }
    if (read == 0) break;
    got += read;
  }
  // A file whose size changed while it was read would give a text that
  // never was in the file.
  LARGE_INTEGER after;
  if (!GetFileSizeEx(file, &after)) {
    ShowLoadSystemError(mainWindow, path);
    std::free(buffer);
    return nullptr;
  }
  if (after.QuadPart != size.QuadPart) {
    ShowLoadError(mainWindow, path,
                  "It changed while it was being read. Try again.");
    std::free(buffer);
    return nullptr;
  }
  buffer[got] = '\0';
  return buffer;
}

}  // namespace

void LoadTextFile(HWND mainWindow) {
  char* fileName = static_cast<char*>(std::calloc(kFileNameBufferSize, 1));
  if (!fileName) return;
  OPENFILENAMEA ofn;
  FillFileDialogRecord(ofn, mainWindow, fileName);
  if (!GetOpenFileNameA(&ofn)) {
    if (const DWORD error = CommDlgExtendedError())
      ShowDialogError(mainWindow, error);
    std::free(fileName);
    return;
  }

  const HANDLE file =
      CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    ShowLoadSystemError(mainWindow, fileName);
  } else {
    if (char* text = ReadWholeFile(mainWindow, fileName, file)) {
      // The whole previous content is replaced; a zero byte ends the text.
      SendDlgItemMessageA(mainWindow, IDC_TEXT, WM_SETTEXT, 0,
                          reinterpret_cast<LPARAM>(text));
      std::free(text);
    }
    CloseHandle(file);
  }
  std::free(fileName);
}
