// MessageBoxA: a modal message with buttons, its owner disabled while open.
#include <windows.h>

#include "backend.h"
#include "window.h"

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  const char* caption = lpCaption ? lpCaption : "Error";
  const char* text = lpText ? lpText : "";
  HWND owner = IsLive(hWnd) ? TopLevelOf(hWnd) : nullptr;
  const bool disableOwner = owner && owner->enabled;
  if (disableOwner) EnableWindow(owner, FALSE);
  const int answer = BackendMessageBox(text, caption, uType);
  if (disableOwner && IsLive(owner)) EnableWindow(owner, TRUE);
  return answer;
}
