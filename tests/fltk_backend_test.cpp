// What only the desktop's backend can show, with a real X display: a
// request the X server refuses is reported and the program goes on (the
// text area may hold the user's only copy of a text), and a text drawn in
// the text area never makes one request grow with the line's length.
#include <gtest/gtest.h>
#include <win32_module.h>
#include <windows.h>

#include <string>

#include "backend.h"

// Xlib's macros (None, Bool, ...) after every other header.
#include <FL/Fl.H>
#include <FL/x.H>

extern const Win32Module LayerTestModule;

namespace {

TEST(XErrors, ARefusedRequestIsReportedAndTheProgramGoesOn) {
  ASSERT_TRUE(BackendOpen("fltk_backend_test")) << "needs an X display";
  testing::internal::CaptureStderr();
  // No such pixmap: the server answers BadPixmap, which the default
  // handler would end the process for.
  XFreePixmap(fl_display, 0x3FFFFFFF);
  XSync(fl_display, False);
  const std::string reported = testing::internal::GetCapturedStderr();
  EXPECT_NE(reported.find("refused a request"), std::string::npos) << reported;
}

TEST(XErrors, AMegabyteLineIsDrawnWithoutARefusal) {
  ASSERT_TRUE(BackendOpen("fltk_backend_test")) << "needs an X display";
  HWND dialog = CreateDialogParamA(Win32InstanceOf(LayerTestModule),
                                   MAKEINTRESOURCEA(210), nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOWNORMAL);
  const std::string line(1 << 20, 'W');
  SendDlgItemMessageA(dialog, 211, WM_SETTEXT, 0,
                      reinterpret_cast<LPARAM>(line.c_str()));
  testing::internal::CaptureStderr();
  for (int i = 0; i < 20; ++i) BackendPoll();
  SendDlgItemMessageA(dialog, 211, EM_SETSEL, line.size() / 2,
                      static_cast<LPARAM>(line.size() / 2));
  SendDlgItemMessageA(dialog, 211, EM_SCROLLCARET, 0, 0);
  for (int i = 0; i < 20; ++i) BackendPoll();
  XSync(fl_display, False);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  DestroyWindow(dialog);
}

}  // namespace
