// The one message queue of the process (one thread, as on the platform's
// user-interface thread): posted messages, the quit request, timers, and
// the keyboard state that goes with the input message last retrieved.
// Internal to the layer.
#pragma once

#include <windows.h>

#include <string>

#include "backend.h"

// Milliseconds since the layer started, the clock of MSG::time.
DWORD MessageClock();

// Posts a message for input the backend reported: it carries the pointer
// and the modifiers of that moment, and for a key, the characters that
// TranslateMessage turns it into (Windows-1252 bytes).
void PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
               const BackendInput& input, std::string chars = {});

// The pointer and modifiers of the latest input reported.
const BackendInput& LatestInput();

// Forgets the timers of a window being destroyed.
void KillTimersOf(HWND hwnd);
