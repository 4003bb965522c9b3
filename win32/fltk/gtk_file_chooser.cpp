// The desktop's own Open and Save As chooser: GTK 3's, loaded at run time
// (dlopen), so that the program runs, and its package installs, without GTK.
// The few GTK, GDK and GLib functions used are declared here from GTK's
// documentation; GTK is not linked. GTK runs on its own X connection beside
// FLTK's: while the chooser is open both are served, and the FLTK windows
// that were there before it take no input. What a confirmed name means is
// the core's `accept` callback, asked before the chooser closes.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "file_choosers.h"
#include "widgets.h"

namespace {

// GTK's objects are opaque here.
struct GtkWidget;
struct GtkFileFilter;
struct GdkWindow;
struct GdkDisplay;
struct GtkRequisition {
  int width;
  int height;
};

// Values from GTK 3's and GLib's headers, as documented.
constexpr int kActionSave = 1;
constexpr int kResponseAccept = -3;
constexpr int kResponseCancel = -6;
constexpr int kFilterDisplayName = 1 << 2;
constexpr int kIoIn = 1;
constexpr int kConnectAfter = 1;

struct GtkFileFilterInfo {
  int contains;
  const char* filename;
  const char* uri;
  const char* display_name;
  const char* mime_type;
};

using FilterFunc = int (*)(const GtkFileFilterInfo*, void*);
using FdFunc = int (*)(int, int, void*);

struct Gtk {
  void (*disable_setlocale)();
  int (*init_check)(int*, char***);
  GtkWidget* (*file_chooser_dialog_new)(const char*, void*, int, const char*,
                                        ...);
  int (*file_chooser_set_current_folder)(GtkWidget*, const char*);
  void (*file_chooser_set_current_name)(GtkWidget*, const char*);
  void (*file_chooser_set_create_folders)(GtkWidget*, int);
  char* (*file_chooser_get_filename)(GtkWidget*);
  void (*file_chooser_add_filter)(GtkWidget*, GtkFileFilter*);
  void (*file_chooser_set_filter)(GtkWidget*, GtkFileFilter*);
  GtkFileFilter* (*file_chooser_get_filter)(GtkWidget*);
  GtkFileFilter* (*file_filter_new)();
  void (*file_filter_set_name)(GtkFileFilter*, const char*);
  void (*file_filter_add_custom)(GtkFileFilter*, int, FilterFunc, void*,
                                 void (*)(void*));
  void (*dialog_set_default_response)(GtkWidget*, int);
  void (*widget_realize)(GtkWidget*);
  void (*widget_show)(GtkWidget*);
  void (*widget_destroy)(GtkWidget*);
  void (*widget_set_sensitive)(GtkWidget*, int);
  GtkWidget* (*window_get_focus)(GtkWidget*);
  void (*widget_grab_focus)(GtkWidget*);
  GdkWindow* (*widget_get_window)(GtkWidget*);
  void (*window_set_modal)(GtkWidget*, int);
  void (*window_move)(GtkWidget*, int, int);
  GdkDisplay* (*gdk_display_get_default)();
  GdkWindow* (*gdk_x11_window_foreign_new_for_display)(GdkDisplay*,
                                                       unsigned long);
  void (*gdk_window_set_transient_for)(GdkWindow*, GdkWindow*);
  unsigned long (*gdk_x11_window_get_xid)(GdkWindow*);
  unsigned (*gdk_x11_get_server_time)(GdkWindow*);
  void (*window_present_with_time)(GtkWidget*, unsigned);
  unsigned long (*g_signal_connect_data)(void*, const char*, void (*)(), void*,
                                         void*, int);
  int (*g_main_context_iteration)(void*, int);
  int (*g_main_context_pending)(void*);
  unsigned (*g_unix_fd_add)(int, int, FdFunc, void*);
  int (*g_source_remove)(unsigned);
  void (*window_resize)(GtkWidget*, int, int);
  void (*widget_get_preferred_size)(GtkWidget*, GtkRequisition*,
                                    GtkRequisition*);
  void (*g_free)(void*);
  void (*g_object_unref)(void*);
};

template <class F>
bool Find(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

// Loads GTK 3 and starts it on the display, once; null when it is not
// installed or cannot start (no display it can open, say).
const Gtk* LoadGtk() {
  static bool tried = false;
  static Gtk gtk;
  static bool ready = false;
  if (tried) return ready ? &gtk : nullptr;
  tried = true;
  void* library = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  const bool found =
      Find(library, "gtk_disable_setlocale", gtk.disable_setlocale) &&
      Find(library, "gtk_init_check", gtk.init_check) &&
      Find(library, "gtk_file_chooser_dialog_new",
           gtk.file_chooser_dialog_new) &&
      Find(library, "gtk_file_chooser_set_current_folder",
           gtk.file_chooser_set_current_folder) &&
      Find(library, "gtk_file_chooser_set_current_name",
           gtk.file_chooser_set_current_name) &&
      Find(library, "gtk_file_chooser_set_create_folders",
           gtk.file_chooser_set_create_folders) &&
      Find(library, "gtk_file_chooser_get_filename",
           gtk.file_chooser_get_filename) &&
      Find(library, "gtk_file_chooser_add_filter",
           gtk.file_chooser_add_filter) &&
      Find(library, "gtk_file_chooser_set_filter",
           gtk.file_chooser_set_filter) &&
      Find(library, "gtk_file_chooser_get_filter",
           gtk.file_chooser_get_filter) &&
      Find(library, "gtk_file_filter_new", gtk.file_filter_new) &&
      Find(library, "gtk_file_filter_set_name", gtk.file_filter_set_name) &&
      Find(library, "gtk_file_filter_add_custom", gtk.file_filter_add_custom) &&
      Find(library, "gtk_dialog_set_default_response",
           gtk.dialog_set_default_response) &&
      Find(library, "gtk_widget_realize", gtk.widget_realize) &&
      Find(library, "gtk_widget_show", gtk.widget_show) &&
      Find(library, "gtk_widget_destroy", gtk.widget_destroy) &&
      Find(library, "gtk_widget_set_sensitive", gtk.widget_set_sensitive) &&
      Find(library, "gtk_window_get_focus", gtk.window_get_focus) &&
      Find(library, "gtk_widget_grab_focus", gtk.widget_grab_focus) &&
      Find(library, "gtk_widget_get_window", gtk.widget_get_window) &&
      Find(library, "gtk_window_set_modal", gtk.window_set_modal) &&
      Find(library, "gtk_window_move", gtk.window_move) &&
      Find(library, "gdk_display_get_default", gtk.gdk_display_get_default) &&
      Find(library, "gdk_x11_window_foreign_new_for_display",
           gtk.gdk_x11_window_foreign_new_for_display) &&
      Find(library, "gdk_window_set_transient_for",
           gtk.gdk_window_set_transient_for) &&
      Find(library, "gdk_x11_window_get_xid", gtk.gdk_x11_window_get_xid) &&
      Find(library, "gdk_x11_get_server_time", gtk.gdk_x11_get_server_time) &&
      Find(library, "gtk_window_present_with_time",
           gtk.window_present_with_time) &&
      Find(library, "g_signal_connect_data", gtk.g_signal_connect_data) &&
      Find(library, "g_main_context_iteration", gtk.g_main_context_iteration) &&
      Find(library, "g_main_context_pending", gtk.g_main_context_pending) &&
      Find(library, "g_unix_fd_add", gtk.g_unix_fd_add) &&
      Find(library, "g_source_remove", gtk.g_source_remove) &&
      Find(library, "gtk_window_resize", gtk.window_resize) &&
      Find(library, "gtk_widget_get_preferred_size",
           gtk.widget_get_preferred_size) &&
      Find(library, "g_free", gtk.g_free) &&
      Find(library, "g_object_unref", gtk.g_object_unref);
  if (!found) return nullptr;
  // The program's own locale stays as it is: GTK would set it from the
  // environment. Its settings are kept in memory, not in the desktop's
  // settings store, since the program keeps nothing between runs.
  gtk.disable_setlocale();
  setenv("GSETTINGS_BACKEND", "memory", 1);
  ready = gtk.init_check(nullptr, nullptr) != 0;
  return ready ? &gtk : nullptr;
}

// One showing of the chooser.
struct Run {
  const Gtk* gtk;
  GtkWidget* dialog;
  const BackendFileRequest* request;
  const BackendAcceptFile* accept;
  BackendFileAnswer* answer;
  std::vector<GtkFileFilter*> filters;
  std::vector<std::string> patterns;
  bool done = false;
  bool accepted = false;
};

unsigned long chooserWindow = 0;  // OpenGtkChooserWindow
Run* openRun = nullptr;           // the chooser while it is open

std::set<Fl_Window*>& Blocked() {
  static std::set<Fl_Window*> windows;
  return windows;
}

bool IsInput(int event) {
  switch (event) {
    case FL_PUSH:
    case FL_RELEASE:
    case FL_DRAG:
    case FL_MOVE:
    case FL_ENTER:
    case FL_MOUSEWHEEL:
    case FL_KEYBOARD:
    case FL_KEYUP:
    case FL_SHORTCUT:
    case FL_PASTE:
    case FL_CLOSE:
    case FL_DND_ENTER:
    case FL_DND_DRAG:
    case FL_DND_RELEASE:
      return true;
  }
  return false;
}

// Gives the chooser the keyboard, with the server's time now so that the
// window manager does not refuse the request as stale.
void PresentChooser(void* data) {
  const auto* run = static_cast<const Run*>(data);
  const Gtk* gtk = run->gtk;
  gtk->window_present_with_time(
      run->dialog,
      gtk->gdk_x11_get_server_time(gtk->widget_get_window(run->dialog)));
}

// The FLTK windows open before the chooser still redraw, but take no input
// while it is open; windows opened later (the replace question) do. One of
// them that gets the keyboard (the window manager gives it to the main
// window when a message over the chooser closes) hands it on to the
// chooser, as a disabled owner hands activation on to its modal dialog.
int BlockingDispatch(int event, Fl_Window* window) {
  if (Blocked().count(window)) {
    if (event == FL_FOCUS && openRun)
      Fl::add_timeout(0.0, PresentChooser, openRun);
    if (IsInput(event)) return 1;
  }
  return Fl::handle_(event, window);
}

int ShowsFile(const GtkFileFilterInfo* info, void* data) {
  const auto* patterns = static_cast<const std::string*>(data);
  return info->display_name && MatchesFilter(info->display_name, *patterns);
}

bool asking = false;  // the core's question about a name is up

// FLTK's connection has something to read: FLTK takes it now. Waking the
// chooser's loop would do, but GTK runs loops of its own too (its message
// when a typed folder is missing), and there the connection would stay
// readable and the loop spin without end. While the core asks its question,
// FLTK's own loop runs and serves GTK (ServeGtk): FLTK is not entered again.
int FltkReady(int, int, void*) {
  if (!asking) Fl::check();
  return 1;
}

// While the core asks its questions, FLTK's loop runs: GTK is served from
// it, so the chooser keeps drawing behind the question.
void ServeGtk(void* data) {
  const Gtk* gtk = static_cast<const Run*>(data)->gtk;
  for (int i = 0; i < 50 && gtk->g_main_context_pending(nullptr); ++i)
    gtk->g_main_context_iteration(nullptr, 0);
  Fl::repeat_timeout(0.02, ServeGtk, data);
}

void Respond(GtkWidget*, int response, void* data) {
  auto* run = static_cast<Run*>(data);
  const Gtk* gtk = run->gtk;
  if (response != kResponseAccept) {
    run->done = true;
    return;
  }
  char* chosen = gtk->file_chooser_get_filename(run->dialog);
  if (!chosen) return;  // nothing named yet: the chooser stays
  run->answer->path = chosen;
  gtk->g_free(chosen);
  const GtkFileFilter* filter = gtk->file_chooser_get_filter(run->dialog);
  for (std::size_t i = 0; i < run->filters.size(); ++i)
    if (run->filters[i] == filter)
      run->answer->filterIndex = static_cast<int>(i);
  // The name field loses the focus while the chooser takes no input; it
  // gets it back (its text selected, as GTK gives a field the focus).
  GtkWidget* const focus = gtk->window_get_focus(run->dialog);
  gtk->widget_set_sensitive(run->dialog, 0);
  Fl::add_timeout(0.02, ServeGtk, run);
  asking = true;
  const bool ok = (*run->accept)(*run->answer);
  asking = false;
  Fl::remove_timeout(ServeGtk, run);
  gtk->widget_set_sensitive(run->dialog, 1);
  if (!ok && focus) gtk->widget_grab_focus(focus);
  if (ok) {
    run->accepted = true;
    run->done = true;
  }
}

// Modal to the owner: GTK's window is transient for the owner's X window.
void MakeModal(const Gtk& gtk, GtkWidget* dialog, const BackendWidget* owner) {
  gtk.window_set_modal(dialog, 1);
  gtk.widget_realize(dialog);
  if (!owner || !owner->isWindow) return;
  auto* ownerWindow = static_cast<Fl_Window*>(owner->widget);
  if (!ownerWindow->shown()) return;
  GdkWindow* parent = gtk.gdk_x11_window_foreign_new_for_display(
      gtk.gdk_display_get_default(), fl_xid(ownerWindow));
  if (parent) {
    gtk.gdk_window_set_transient_for(gtk.widget_get_window(dialog), parent);
    gtk.g_object_unref(parent);
  }
}

// Once GTK has sized its window on mapping it: a size in proportion to the
// dialog font (GTK's own nearly fills the screen), centred over the owner.
void Mapped(GtkWidget* dialog, void* data) {
  const auto* run = static_cast<const Run*>(data);
  const Gtk& gtk = *run->gtk;
  const int f = run->request->fontPixels > 0 ? run->request->fontPixels : 11;
  // Never below the least size GTK's chooser asks for.
  GtkRequisition least{0, 0};
  gtk.widget_get_preferred_size(dialog, &least, nullptr);
  const int w = std::max(58 * f, least.width);
  const int h = std::max(44 * f, least.height);
  gtk.window_resize(dialog, w, h);
  const BackendWidget* owner = run->request->owner;
  int x = (Fl::w() - w) / 2, y = (Fl::h() - h) / 2;
  if (owner && owner->isWindow && owner->widget) {
    const Fl_Widget* ownerWindow = owner->widget;
    x = ownerWindow->x() + (ownerWindow->w() - w) / 2;
    y = ownerWindow->y() + (ownerWindow->h() - h) / 2;
  }
  gtk.window_move(dialog, x < 0 ? 0 : x, y < 0 ? 0 : y);
}

// The close button and Escape answer Cancel; the window stays for the
// caller to destroy.
int Closing(GtkWidget*, void*, void* data) {
  static_cast<Run*>(data)->done = true;
  return 1;
}

}  // namespace

unsigned long OpenGtkChooserWindow() { return chooserWindow; }

bool GtkChooseFile(const BackendFileRequest& request,
                   const BackendAcceptFile& accept, BackendFileAnswer& answer,
                   bool& shown) {
  shown = false;
  const Gtk* gtk = LoadGtk();
  if (!gtk) return false;
  shown = true;

  const std::string title = ToUtf8(request.title.c_str());
  // Both dialogs are GTK's Save chooser, which has a field for the file
  // name: in GTK's Open chooser a typed name starts a search, and its
  // location field, when opened, clears a name typed quickly that matches a
  // file. The Open dialog offers no new folder, and a missing name is
  // answered by the core.
  GtkWidget* dialog = gtk->file_chooser_dialog_new(
      title.c_str(), nullptr, kActionSave, "_Cancel", kResponseCancel,
      request.save ? "_Save" : "_Open", kResponseAccept,
      static_cast<const char*>(nullptr));
  gtk->dialog_set_default_response(dialog, kResponseAccept);

  Run run{gtk, dialog, &request, &accept, &answer, {}, {}};
  run.patterns.reserve(request.filters.size());
  for (const BackendFileFilter& filter : request.filters) {
    run.patterns.push_back(filter.patterns);
    GtkFileFilter* gtkFilter = gtk->file_filter_new();
    gtk->file_filter_set_name(gtkFilter, ToUtf8(filter.name.c_str()).c_str());
    gtk->file_filter_add_custom(gtkFilter, kFilterDisplayName, ShowsFile,
                                &run.patterns.back(), nullptr);
    gtk->file_chooser_add_filter(dialog, gtkFilter);
    run.filters.push_back(gtkFilter);
  }
  answer.filterIndex = request.filterIndex;
  if (request.filterIndex >= 0 &&
      request.filterIndex < static_cast<int>(run.filters.size()))
    gtk->file_chooser_set_filter(
        dialog, run.filters[static_cast<std::size_t>(request.filterIndex)]);
  gtk->file_chooser_set_current_folder(dialog, request.directory.c_str());
  gtk->file_chooser_set_create_folders(dialog, request.save ? 1 : 0);
  gtk->file_chooser_set_current_name(dialog,
                                     ToUtf8(request.fileName.c_str()).c_str());
  gtk->g_signal_connect_data(dialog, "response",
                             reinterpret_cast<void (*)()>(Respond), &run,
                             nullptr, 0);
  gtk->g_signal_connect_data(dialog, "delete-event",
                             reinterpret_cast<void (*)()>(Closing), &run,
                             nullptr, 0);
  gtk->g_signal_connect_data(dialog, "map",
                             reinterpret_cast<void (*)()>(Mapped), &run,
                             nullptr, kConnectAfter);
  MakeModal(*gtk, dialog, request.owner);
  Blocked().clear();
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
    Blocked().insert(w);
  const Fl_Event_Dispatch previous = Fl::event_dispatch();
  Fl::event_dispatch(BlockingDispatch);
  const unsigned fltkSource = gtk->g_unix_fd_add(ConnectionNumber(fl_display),
                                                 kIoIn, FltkReady, nullptr);
  gtk->widget_show(dialog);
  chooserWindow = gtk->gdk_x11_window_get_xid(gtk->widget_get_window(dialog));
  openRun = &run;
  while (!run.done) {
    Fl::check();
    if (!run.done) gtk->g_main_context_iteration(nullptr, 1);
  }
  gtk->g_source_remove(fltkSource);
  Fl::remove_timeout(PresentChooser, &run);
  chooserWindow = 0;
  openRun = nullptr;
  gtk->widget_destroy(dialog);
  // Let GTK take its window down before FLTK goes on alone.
  while (gtk->g_main_context_pending(nullptr))
    gtk->g_main_context_iteration(nullptr, 0);
  Fl::event_dispatch(previous);
  Blocked().clear();
  return run.accepted;
}
