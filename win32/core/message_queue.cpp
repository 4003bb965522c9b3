// GetMessageA, PostMessageA, SendMessageA, DispatchMessageA, TranslateMessage,
// the quit request, timers and GetKeyState. Posted messages wait in one
// FIFO; when it is empty and no timer is due, the backend waits for native
// input, which the core turns into posted messages.
#include "message_queue.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <vector>

#include "window.h"

namespace {

struct Queued {
  MSG msg;
  unsigned modifiers;
  std::string chars;  // what TranslateMessage makes of a key
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT interval;
  DWORD due;
  TIMERPROC proc;
};

struct QueueState {
  std::deque<Queued> posted;
  bool quitRequested = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  BackendInput latest;  // the latest input reported
  // What goes with the message last retrieved.
  DWORD time = 0;
  unsigned modifiers = 0;
  MSG lastKey{};
  std::string lastKeyChars;
};

QueueState& Queue() {
  static QueueState state;
  return state;
}

bool InFilter(const MSG& msg, HWND hwnd, UINT min, UINT max) {
  if (hwnd && msg.hwnd != hwnd) return false;
  if (min == 0 && max == 0) return true;
  return msg.message >= min && msg.message <= max;
}

void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
          const BackendInput& input, std::string chars) {
  Queued q{};
  q.msg.hwnd = hwnd;
  q.msg.message = message;
  q.msg.wParam = wParam;
  q.msg.lParam = lParam;
  q.msg.time = MessageClock();
  q.msg.pt = input.screen;
  q.modifiers = input.modifiers;
  q.chars = std::move(chars);
  Queue().posted.push_back(std::move(q));
}

void Retrieved(const Queued& q) {
  QueueState& state = Queue();
  state.time = q.msg.time;
  state.modifiers = q.modifiers;
  if (q.msg.message == WM_KEYDOWN || q.msg.message == WM_SYSKEYDOWN) {
    state.lastKey = q.msg;
    state.lastKeyChars = q.chars;
  }
}

// The first due timer that the filter lets through, rescheduled.
bool TakeDueTimer(MSG& msg, HWND hwnd, UINT min, UINT max) {
  QueueState& state = Queue();
  const DWORD now = MessageClock();
  for (Timer& timer : state.timers) {
    if (static_cast<int>(now - timer.due) < 0) continue;
    MSG candidate{};
    candidate.hwnd = timer.hwnd;
    candidate.message = WM_TIMER;
    candidate.wParam = timer.id;
    candidate.lParam = reinterpret_cast<LPARAM>(timer.proc);
    candidate.time = now;
    candidate.pt = state.latest.screen;
    if (!InFilter(candidate, hwnd, min, max)) continue;
    timer.due = now + timer.interval;
    msg = candidate;
    state.time = now;
    return true;
  }
  return false;
}

// Milliseconds until the next timer is due, or -1 when none is set.
int UntilNextTimer() {
  const QueueState& state = Queue();
  if (state.timers.empty()) return -1;
  const DWORD now = MessageClock();
  int wait = 1 << 30;
  for (const Timer& timer : state.timers)
    wait = std::min(wait, std::max(0, static_cast<int>(timer.due - now)));
  return wait;
}

}  // namespace

DWORD MessageClock() {
  static const auto start = std::chrono::steady_clock::now();
  return static_cast<DWORD>(
      std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - start)
          .count());
}

void PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
               const BackendInput& input, std::string chars) {
  Queue().latest = input;
  Post(hwnd, message, wParam, lParam, input, std::move(chars));
}

const BackendInput& LatestInput() { return Queue().latest; }

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd && !IsLive(hWnd)) return FALSE;
  BackendInput now = Queue().latest;
  now.modifiers = Queue().modifiers;
  Post(hWnd, Msg, wParam, lParam, now, {});
  return TRUE;
}

void WINAPI PostQuitMessage(int nExitCode) {
  // Like the platform, the quit request is a flag that GetMessageA turns into
  // WM_QUIT once no other posted message is waiting.
  Queue().quitRequested = true;
  Queue().quitCode = nExitCode;
}

namespace {

enum class Taken { Nothing, Message, Quit };

// The next message the filter lets through: a posted one, else the quit
// request, else a due timer.
bool IsKeyMessage(UINT message) {
  return message >= WM_KEYDOWN && message <= WM_SYSKEYUP;
}

Taken Take(MSG& msg, HWND hwnd, UINT min, UINT max, bool remove) {
  QueueState& q = Queue();
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    // A key goes to the window that has the focus when it is taken, as on
    // the platform: a key reported before an earlier one moved the focus
    // (Tab, Tab) follows the focus.
    if (IsKeyMessage(it->msg.message) && IsLive(it->msg.hwnd)) {
      HWND focus = GetFocus();
      if (focus && focus != it->msg.hwnd &&
          TopLevelOf(focus) == TopLevelOf(it->msg.hwnd))
        it->msg.hwnd = focus;
    }
    if (!InFilter(it->msg, hwnd, min, max)) continue;
    msg = it->msg;
    if (remove) {
      Queued taken = std::move(*it);
      q.posted.erase(it);
      Retrieved(taken);
    }
    return Taken::Message;
  }
  if (q.quitRequested) {
    if (remove) q.quitRequested = false;
    msg = MSG{};
    msg.message = WM_QUIT;
    msg.wParam = static_cast<WPARAM>(q.quitCode);
    msg.time = MessageClock();
    q.time = msg.time;
    return Taken::Quit;
  }
  if (remove && TakeDueTimer(msg, hwnd, min, max)) return Taken::Message;
  return Taken::Nothing;
}

}  // namespace

BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin,
                        UINT wMsgFilterMax) {
  for (;;) {
    switch (Take(*lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true)) {
      case Taken::Message:
        return TRUE;
      case Taken::Quit:
        return FALSE;
      case Taken::Nothing:
        BackendWait(UntilNextTimer());
    }
  }
}

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin,
                         UINT wMsgFilterMax, UINT wRemoveMsg) {
  const bool remove = (wRemoveMsg & PM_REMOVE) != 0;
  if (Take(*lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove) !=
      Taken::Nothing)
    return TRUE;
  // Native input that has arrived becomes messages too.
  BackendPoll();
  return Take(*lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove) !=
                 Taken::Nothing
             ? TRUE
             : FALSE;
}

BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
  QueueState& q = Queue();
  if (!lpMsg ||
      (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN) ||
      lpMsg->hwnd != q.lastKey.hwnd || lpMsg->wParam != q.lastKey.wParam ||
      lpMsg->time != q.lastKey.time || q.lastKeyChars.empty())
    return FALSE;
  // The characters come next, before anything posted after the key.
  std::string chars;
  chars.swap(q.lastKeyChars);
  for (auto c = chars.rbegin(); c != chars.rend(); ++c) {
    Queued ch{};
    ch.msg = *lpMsg;
    ch.msg.message = WM_CHAR;
    ch.msg.wParam = static_cast<unsigned char>(*c);
    ch.modifiers = q.modifiers;
    q.posted.push_front(std::move(ch));
  }
  return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg) {
  if (!lpMsg) return 0;
  if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
    reinterpret_cast<TIMERPROC>(lpMsg->lParam)(lpMsg->hwnd, WM_TIMER,
                                               lpMsg->wParam, lpMsg->time);
    return 0;
  }
  if (!IsLive(lpMsg->hwnd)) return 0;
  return WindowProcedure(lpMsg->hwnd, lpMsg->message, lpMsg->wParam,
                         lpMsg->lParam);
}

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (!IsLive(hWnd)) return 0;
  return WindowProcedure(hWnd, Msg, wParam, lParam);
}

LONG WINAPI GetMessageTime(void) { return static_cast<LONG>(Queue().time); }

BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
  if (!lpPoint) return FALSE;
  // Where the pointer was at the latest input: no round trip to the display.
  *lpPoint = Queue().latest.screen;
  return TRUE;
}

short WINAPI GetKeyState(int nVirtKey) {
  unsigned bit = 0;
  switch (nVirtKey) {
    case VK_SHIFT:
      bit = kInputShift;
      break;
    case VK_CONTROL:
      bit = kInputControl;
      break;
    case VK_MENU:
      bit = kInputAlt;
      break;
    case VK_LBUTTON:
      bit = kInputLeftButton;
      break;
    case VK_MBUTTON:
      bit = kInputMiddleButton;
      break;
    case VK_RBUTTON:
      bit = kInputRightButton;
      break;
  }
  return (Queue().modifiers & bit) ? static_cast<short>(0x8000) : 0;
}

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse,
                         TIMERPROC lpTimerFunc) {
  if (hWnd && !IsLive(hWnd)) return 0;
  uElapse = std::max<UINT>(uElapse, 10);  // USER_TIMER_MINIMUM
  std::vector<Timer>& timers = Queue().timers;
  for (Timer& timer : timers) {
    if (timer.hwnd == hWnd && timer.id == nIDEvent) {
      timer.interval = uElapse;
      timer.due = MessageClock() + uElapse;
      timer.proc = lpTimerFunc;
      return nIDEvent ? nIDEvent : 1;
    }
  }
  timers.push_back(
      Timer{hWnd, nIDEvent, uElapse, MessageClock() + uElapse, lpTimerFunc});
  return nIDEvent ? nIDEvent : 1;
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  std::vector<Timer>& timers = Queue().timers;
  const auto before = timers.size();
  std::erase_if(timers, [&](const Timer& t) {
    return t.hwnd == hWnd && t.id == uIDEvent;
  });
  return timers.size() != before ? TRUE : FALSE;
}

void KillTimersOf(HWND hwnd) {
  std::erase_if(Queue().timers, [&](const Timer& t) { return t.hwnd == hwnd; });
}
