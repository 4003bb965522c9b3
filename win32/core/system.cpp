// What USER32 answers about the system itself: the colours of the desktop's
// scheme and the beep. Both come from the backend.
#include <windows.h>

#include "backend.h"

DWORD WINAPI GetSysColor(int nIndex) { return BackendSysColor(nIndex); }

BOOL WINAPI MessageBeep(UINT uType) {
  (void)uType;
  BackendBeep();
  return TRUE;
}
