// Top-level dialog windows and their controls as FLTK widgets. Mouse clicks
// on buttons, the close request and focus changes are reported from the
// widgets' handlers, with the HWND (each widget's user data) as their only
// tie to the core. Keys never reach these widgets: keys.cpp takes them for
// the core first. Edit controls are in edit_widget.cpp.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/x.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/icon_image.h"
#include "edit_widget.h"
#include "file_choosers.h"
#include "widgets.h"

namespace {

HWND HwndOf(void* data) { return static_cast<HWND>(data); }

// A control whose keys go to the core and whose focus the core hears of.
template <class Base>
class Reporting : public Base {
 public:
  Reporting(HWND hwnd, int x, int y, int w, int h)
      : Base(x, y, w, h), hwnd_(hwnd) {}
  int handle(int event) override {
    switch (event) {
      case FL_KEYBOARD:
      case FL_KEYUP:
        return 1;  // the core's, never FLTK's own key handling
      case FL_SHORTCUT:
        return 0;
    }
    const int used = Base::handle(event);
    if (event == FL_FOCUS && used) Win32ReportFocus(hwnd_);
    return used;
  }

 private:
  HWND hwnd_;
};

int ScaledLine() {
  return std::max(1, static_cast<int>(std::lround(DisplayScale())));
}

// The dotted frame of the control that has the focus, as thick as the
// display's scale asks (FLTK's own is always one pixel).
void DrawFocusFrame(int x, int y, int w, int h) {
  fl_color(FL_BLACK);
  fl_line_style(FL_DOT, ScaledLine());
  fl_rect(x, y, w, h);
  fl_line_style(0);
}

class PushButton : public Reporting<Fl_Button> {
 public:
  PushButton(HWND hwnd, int x, int y, int w, int h, const BackendWidget& self)
      : Reporting<Fl_Button>(hwnd, x, y, w, h), self_(self) {}
  void draw() override {
    const bool focusable = visible_focus() != 0;
    clear_visible_focus();
    Reporting<Fl_Button>::draw();
    if (focusable) set_visible_focus();
    if (Fl::focus() == this) {
      const int inset = 4 * ScaledLine();
      DrawFocusFrame(x() + inset, y() + inset, w() - 2 * inset,
                     h() - 2 * inset);
    }
    // The platform marks the default push button with a dark frame.
    if (self_.isDefault) {
      fl_color(FL_BLACK);
      for (int i = 0; i < ScaledLine(); ++i)
        fl_rect(x() + i, y() + i, w() - 2 * i, h() - 2 * i);
    }
  }

 private:
  const BackendWidget& self_;
};

class CheckBox : public Reporting<Fl_Check_Button> {
 public:
  using Reporting<Fl_Check_Button>::Reporting;
  void draw() override {
    const bool focusable = visible_focus() != 0;
    clear_visible_focus();
    Reporting<Fl_Check_Button>::draw();
    if (focusable) set_visible_focus();
    if (Fl::focus() != this) return;
    // Around the label, where Fl_Light_Button draws it.
    const int box = std::min(labelsize(), h());
    const int dx = Fl::box_dx(this->box()) + 2;
    int lw = 0, lh = 0;
    fl_font(labelfont(), labelsize());
    measure_label(lw, lh);
    const int lx = x() + box + 2 * dx - 2;
    DrawFocusFrame(lx, y() + (h() - lh) / 2 - 1,
                   std::min(lw + 4, x() + w() - lx), lh + 2);
  }
};

class DialogWindow : public Fl_Double_Window {
 public:
  DialogWindow(HWND hwnd, int w, int h) : Fl_Double_Window(w, h), hwnd_(hwnd) {}
  int handle(int event) override {
    switch (event) {
      case FL_KEYBOARD:
      case FL_KEYUP:
        return 1;
      case FL_SHORTCUT:
        return 0;
    }
    const int used = Fl_Double_Window::handle(event);
    if ((event == FL_MOVE || event == FL_ENTER) && OverOwnArea())
      Win32ReportMouse(hwnd_, WM_MOUSEMOVE, Fl::event_x(), Fl::event_y(), 0,
                       CurrentInput());
    return used || event == FL_MOVE || event == FL_ENTER;
  }

 private:
  bool OverOwnArea() {
    for (int i = 0; i < children(); ++i)
      if (child(i)->visible() && Fl::event_inside(child(i))) return false;
    return true;
  }
  HWND hwnd_;
};

}  // namespace

bool IsDialogWindow(const Fl_Window* window) {
  return dynamic_cast<const DialogWindow*>(window) != nullptr;
}

namespace {

// A stock icon of the desktop's kind: a red disc with a cross for an
// error, a yellow triangle with '!' for a warning, a blue disc with 'i' or
// '?' for information and questions.
class SystemIcon : public Fl_Box {
 public:
  SystemIcon(int x, int y, int w, int h, const char* which)
      : Fl_Box(x, y, w, h), which_(which) {}
  void draw() override {
    const int size = std::min(w(), h());
    const int x0 = x() + (w() - size) / 2, y0 = y() + (h() - size) / 2;
    const char* mark = "i";
    Fl_Color face = fl_rgb_color(30, 90, 200);
    if (which_ == "warning") {
      fl_color(fl_rgb_color(240, 190, 20));
      fl_polygon(x0 + size / 2, y0 + 1, x0 + size - 1, y0 + size - 2, x0,
                 y0 + size - 2);
      fl_color(FL_BLACK);
      fl_loop(x0 + size / 2, y0 + 1, x0 + size - 1, y0 + size - 2, x0,
              y0 + size - 2);
      mark = "!";
      face = FL_BLACK;
    } else {
      fl_color(which_ == "error" ? fl_rgb_color(200, 30, 30) : face);
      fl_pie(x0, y0, size, size, 0, 360);
      if (which_ == "error") {
        // The cross in strokes, whatever the fonts have.
        const int a = x0 + size * 3 / 10, z = x0 + size * 7 / 10;
        const int top = y0 + size * 3 / 10, bottom = y0 + size * 7 / 10;
        fl_color(FL_WHITE);
        fl_line_style(FL_SOLID | FL_CAP_ROUND, std::max(2, size / 8));
        fl_line(a, top, z, bottom);
        fl_line(a, bottom, z, top);
        fl_line_style(0);
        return;
      }
      mark = which_ == "question" ? "?" : "i";
      face = FL_WHITE;
    }
    fl_color(face);
    fl_font(FL_HELVETICA_BOLD, std::max(8, size * 5 / 8));
    fl_draw(mark, x0, y0 + size / 8, size, size, FL_ALIGN_CENTER, nullptr, 0);
  }

 private:
  std::string which_;
};

void WindowCallback(Fl_Widget*, void* data) {
  // FLTK calls a window's callback for the close request (its own Escape
  // handling never runs: the keys go to the core).
  Win32ReportClose(HwndOf(data), CurrentInput());
}

void ButtonCallback(Fl_Widget*, void* data) {
  Win32ReportClick(HwndOf(data), CurrentInput());
}

void CheckBoxCallback(Fl_Widget* widget, void* data) {
  // The core owns the check state and pushes it back through
  // BackendSetCheck once the click has been handled.
  auto* button = static_cast<Fl_Check_Button*>(widget);
  button->value(!button->value());
  Win32ReportClick(HwndOf(data), CurrentInput());
}

// The icon at the display's scale, pixel for pixel enlarged so it stays
// sharp.
std::unique_ptr<Fl_RGB_Image> ImageOf(const IconImage& icon, double scale) {
  Fl_RGB_Image image(icon.rgba.data(), icon.width, icon.height, 4);
  const int w = std::max(1, static_cast<int>(std::lround(icon.width * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(icon.height * scale)));
  Fl_RGB_Image::RGB_scaling(FL_RGB_SCALING_NEAREST);
  // copy() makes the image own its pixels.
  return std::unique_ptr<Fl_RGB_Image>(
      static_cast<Fl_RGB_Image*>(image.copy(w, h)));
}

// A label in the dialog font; one that does not fit its rectangle is cut
// at the rectangle's edge, as the platform cuts it.
void SetLabel(Fl_Widget* widget, const char* ansi) {
  widget->copy_label(ToLabel(ansi).c_str());
}

}  // namespace

BackendWidget* BackendCreateWindow(HWND hwnd, BackendWindowKind kind,
                                   const char* caption, int width, int height,
                                   DWORD style, BackendWidget* owner,
                                   const BackendFont& font) {
  (void)style;
  auto* backend = new BackendWidget;
  backend->hwnd = hwnd;
  backend->isWindow = true;
  backend->font = font;
  auto* window = new DialogWindow(hwnd, width, height);
  window->end();
  backend->widget = window;
  BackendSetCaption(backend, caption);
  // A dialog frame: fixed size, so the desktop offers no maximise.
  window->size_range(width, height, width, height);
  window->callback(WindowCallback, hwnd);
  window->labelsize(font.pixelSize);
  if (owner && owner->isWindow) {
    window->set_modal();
    // Centred over its owner.
    Fl_Widget* ownerWindow = owner->widget;
    window->position(ownerWindow->x() + (ownerWindow->w() - width) / 2,
                     ownerWindow->y() + (ownerWindow->h() - height) / 2);
  } else if (kind == BackendWindowKind::MessageBox) {
    // A box with no owner: in the middle of the screen.
    window->set_modal();
    window->position(Fl::x() + (Fl::w() - width) / 2,
                     Fl::y() + (Fl::h() - height) / 2);
  }
  return backend;
}

BackendWidget* BackendCreateControl(HWND hwnd, BackendWidget* window,
                                    BackendControl kind, const RECT& rect,
                                    DWORD style, const char* text,
                                    const IconImage* icon,
                                    const BackendFont& font) {
  auto* parent = static_cast<Fl_Double_Window*>(window->widget);
  const int x = rect.left, y = rect.top;
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  auto* backend = new BackendWidget;
  backend->hwnd = hwnd;
  backend->kind = kind;
  backend->font = font;
  Fl_Widget* widget = nullptr;
  switch (kind) {
    case BackendControl::PushButton:
      widget = new PushButton(hwnd, x, y, w, h, *backend);
      widget->callback(ButtonCallback, hwnd);
      widget->align(FL_ALIGN_CENTER | FL_ALIGN_CLIP);
      break;
    case BackendControl::CheckBox:
      widget = new CheckBox(hwnd, x, y, w, h);
      widget->callback(CheckBoxCallback, hwnd);
      widget->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
      break;
    case BackendControl::Edit:
      widget = NewEditWidget(hwnd, x, y, w, h, style, font);
      break;
    case BackendControl::StaticText:
      widget = new Fl_Box(x, y, w, h);
      widget->user_data(hwnd);
      // A control paints only inside its own rectangle: text wrapped past
      // its height is cut off rather than drawn over its neighbours.
      widget->align(FL_ALIGN_INSIDE | FL_ALIGN_TOP_LEFT | FL_ALIGN_WRAP |
                    FL_ALIGN_CLIP);
      break;
    case BackendControl::SystemIcon:
      widget = new SystemIcon(x, y, w, h, text);
      break;
    case BackendControl::StaticIcon:
      widget = new Fl_Box(x, y, w, h);
      widget->user_data(hwnd);
      widget->align(FL_ALIGN_INSIDE | FL_ALIGN_TOP_LEFT);
      if (icon) {
        backend->image = ImageOf(*icon, DisplayScale());
        widget->image(backend->image.get());
      }
      break;
  }
  widget->labelfont(FL_HELVETICA);
  widget->labelsize(font.pixelSize);
  if (kind != BackendControl::Edit && kind != BackendControl::StaticIcon &&
      kind != BackendControl::SystemIcon)
    SetLabel(widget, text);
  if (!(style & WS_TABSTOP) && kind == BackendControl::PushButton)
    widget->clear_visible_focus();
  if (!(style & WS_VISIBLE)) widget->hide();
  parent->add(widget);
  backend->widget = widget;
  return backend;
}

void BackendDestroy(BackendWidget* backend) {
  if (!backend) return;
  Fl_Widget* widget = backend->widget;
  if (backend->isWindow) {
    ForgetKeyboardOf(static_cast<Fl_Window*>(widget));
    static_cast<Fl_Window*>(widget)->hide();
  } else if (Fl_Group* parent = widget->parent()) {
    parent->remove(widget);
  }
  Fl::delete_widget(widget);
  delete backend;
}

void BackendShow(BackendWidget* backend, bool visible) {
  Fl_Widget* widget = backend->widget;
  if (visible)
    widget->show();
  else
    widget->hide();
  if (backend->isWindow && visible) {
    // A window shown over the desktop's chooser (a question about the name
    // typed there) belongs to the chooser, not to the window FLTK makes it
    // transient for, so that the chooser has the keyboard again after it.
    auto* window = static_cast<Fl_Window*>(widget);
    if (const unsigned long chooser = OpenGtkChooserWindow();
        chooser != 0 && window->modal() && window->shown())
      XSetTransientForHint(fl_display, fl_xid(window), chooser);
    Fl::flush();
  }
}

void BackendEnable(BackendWidget* backend, bool enabled) {
  // A disabled top-level window is not greyed, as on the platform: the core
  // stops taking its input instead.
  if (backend->isWindow) return;
  if (enabled)
    backend->widget->activate();
  else
    backend->widget->deactivate();
}

void BackendFocus(BackendWidget* backend) {
  if (Fl::focus() != backend->widget) backend->widget->take_focus();
}

void BackendSetWindowIcon(BackendWidget* backend, const IconImage& icon) {
  if (!backend->isWindow) return;
  backend->image = ImageOf(icon, 1.0);
  static_cast<Fl_Window*>(backend->widget)->icon(backend->image.get());
}

void BackendSetCaption(BackendWidget* backend, const char* text) {
  if (backend->isWindow) {
    // The icon name is the whole caption too (FLTK would take the part
    // after the last '/').
    backend->caption = ToUtf8(text);
    static_cast<Fl_Window*>(backend->widget)
        ->label(backend->caption.c_str(), backend->caption.c_str());
  } else if (backend->kind != BackendControl::Edit &&
             backend->kind != BackendControl::StaticIcon) {
    SetLabel(backend->widget, text);
  }
  backend->widget->redraw();
}

void BackendSetCheck(BackendWidget* backend, bool checked) {
  if (backend->kind == BackendControl::CheckBox)
    static_cast<Fl_Check_Button*>(backend->widget)->value(checked ? 1 : 0);
}

void BackendSetDefault(BackendWidget* backend, bool isDefault) {
  backend->isDefault = isDefault;
  backend->widget->redraw();
}

void BackendSetTooltip(BackendWidget* backend, const char* text) {
  if (text) {
    backend->tooltip = ToUtf8(text);
    backend->widget->tooltip(backend->tooltip.c_str());
  } else {
    backend->widget->tooltip(nullptr);
    backend->tooltip.clear();
  }
}
