// The messages of the Load and Save commands.
#include "file_messages.h"

#include <commdlg.h>

#include <string>

namespace {

const char kCaption[] = "Zorkel";

// The message reads the action, then the path on its own line, a blank line and the reason, in an
// error box owned by the main window.
void Show(HWND mainWindow, const char* action, const char* path,
          const char* reason) {
  std::string text = action;
  text += "\n";
  text += path;
  text += "\n\n";
  text += reason;
  MessageBoxA(mainWindow, text.c_str(), kCaption, MB_OK | MB_ICONERROR);
}

}  // namespace

std::string LastErrorText() {
  // Read first, so that no later call here can change it.
  const DWORD error = GetLastError();
  char buffer[512];
  DWORD n =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, buffer, sizeof buffer, nullptr);
  // Trailing line ends, spaces and periods are cut so that exactly one period follows: "Access is
  // denied.\r\n" becomes "Access is denied.".
  while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r' ||
                   buffer[n - 1] == ' ' || buffer[n - 1] == '.'))
    --n;
  // With no system text, the number stands alone, as in "Error 5.".
  if (n == 0) return "Error " + std::to_string(error) + ".";
  return std::string(buffer, n) + ".";
}

void ShowLoadError(HWND mainWindow, const char* path, const char* reason) {
  Show(mainWindow, "Could not load the file", path, reason);
}

void ShowSaveError(HWND mainWindow, const char* path, const char* reason) {
  Show(mainWindow, "Could not save the text to", path, reason);
}

void ShowLoadSystemError(HWND mainWindow, const char* path) {
  // The temporary string lives until the call returns, so the pointer stays valid throughout.
  ShowLoadError(mainWindow, path, LastErrorText().c_str());
}

void ShowDialogError(HWND mainWindow, DWORD dialogError) {
  // Only a file name too long for the buffer gets its own sentence; every other code is shown by
  // number.
  const std::string text = dialogError == FNERR_BUFFERTOOSMALL
                               ? "The chosen file's name is too long."
                               : "The file dialog failed (error " +
                                     std::to_string(dialogError) + ").";
  MessageBoxA(mainWindow, text.c_str(), kCaption, MB_OK | MB_ICONERROR);
}
