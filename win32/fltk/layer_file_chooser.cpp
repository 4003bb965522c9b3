// The layer's own Open and Save As chooser, drawn with plain FLTK widgets,
// for desktops where GTK's cannot start: the folder, its listing, the file
// name field and the filters, laid out in the dialog font's size. It keeps
// no state between uses and writes nothing. What the typed name means
// (default extension, must exist, replace) is the core's `accept` callback.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_utf8.h>
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "file_choosers.h"
#include "widgets.h"

namespace {

// Only '*' and '?' make a typed name a pattern, as on the platform.
bool IsPattern(const std::string& typed) {
  return typed.find_first_of("*?") != std::string::npos &&
         typed.find('/') == std::string::npos;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// File names are bytes: shown as UTF-8 when they are, else as Windows-1252.
std::string Shown(const std::string& name) {
  if (fl_utf8test(name.c_str(), static_cast<unsigned>(name.size())) != 0)
    return name;
  return ToUtf8(name.c_str());
}

std::string ParentOf(const std::string& folder) {
  return ResolveTypedPath(folder, "..");
}

bool CaselessLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lx =
            static_cast<unsigned char>(x >= 'A' && x <= 'Z' ? x + 32 : x);
        const auto ly =
            static_cast<unsigned char>(y >= 'A' && y <= 'Z' ? y + 32 : y);
        return lx < ly;
      });
}

// The list: with nothing selected, the first arrow key selects the first
// name (FLTK would step past it).
class NameList : public Fl_Hold_Browser {
 public:
  using Fl_Hold_Browser::Fl_Hold_Browser;
  int handle(int event) override {
    if (event == FL_KEYBOARD && value() == 0 && size() > 0 &&
        (Fl::event_key() == FL_Down || Fl::event_key() == FL_Up)) {
      value(1);
      do_callback();
      return 1;
    }
    return Fl_Hold_Browser::handle(event);
  }
};

struct Entry {
  std::string name;  // bytes, as the file system has them
  bool folder;
};

class Chooser {
 public:
  Chooser(const BackendFileRequest& request, const BackendAcceptFile& accept)
      : request_(request), accept_(accept) {}

  bool Run(BackendFileAnswer& answer) {
    Build();
    folder_ = IsFolder(request_.directory)
                  ? ResolveTypedPath("/", request_.directory)
                  : std::string("/");
    List();
    name_->value(ToUtf8(request_.fileName.c_str()).c_str());
    window_->show();
    name_->take_focus();
    name_->position(name_->size(), 0);  // all of it selected
    while (window_->shown() && !done_) Fl::wait();
    window_->hide();
    if (!accepted_) return false;
    answer = answer_;
    return true;
  }

 private:
  // The sizes follow the dialog font, so the chooser grows with the screen's
  // resolution as the program's own dialogs do.
  void Build() {
    const int f = request_.fontPixels > 0 ? request_.fontPixels : 11;
    const int m = f * 3 / 4;       // margin
    const int rh = f * 2 + f / 3;  // a row of one line
    const int labelW = f * 8;      // "Files of type:"
    const int buttonW = f * 7;
    const int w = f * 48, h = f * 32;
    window_ = std::make_unique<Fl_Double_Window>(w, h);
    title_ = ToUtf8(request_.title.c_str());
    window_->label(title_.c_str());
    window_->callback(Cancel, this);  // Escape and the close request
    window_->size_range(w, h);

    auto label = [&](int y, const char* text) {
      auto* box = new Fl_Box(m, y, labelW, rh, text);
      box->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
      box->labelsize(f);
      return box;
    };
    int y = m;
    label(y, request_.save ? "Save in:" : "Look in:");
    folderShown_ =
        new Fl_Output(m + labelW, y, w - 3 * m - labelW - buttonW, rh);
    folderShown_->textsize(f);
    folderShown_->clear_visible_focus();
    auto* up = new Fl_Button(w - m - buttonW, y, buttonW, rh, "Up");
    up->labelsize(f);
    up->callback(Up, this);

    const int listTop = y + rh + m;
    const int bottomRows = 2 * rh + 2 * m;
    list_ = new NameList(m, listTop, w - 2 * m, h - listTop - bottomRows - m);
    list_->textsize(f);
    list_->format_char(0);  // names are shown as they are
    list_->callback(Picked, this);
    list_->when(FL_WHEN_CHANGED | FL_WHEN_ENTER_KEY_ALWAYS);

    y = h - bottomRows;
    label(y, "File name:");
    name_ = new Fl_Input(m + labelW, y, w - 3 * m - labelW - buttonW, rh);
    name_->textsize(f);
    name_->when(FL_WHEN_ENTER_KEY_ALWAYS);
    name_->callback(Confirm, this);
    auto* ok = new Fl_Return_Button(w - m - buttonW, y, buttonW, rh,
                                    request_.save ? "Save" : "Open");
    ok->labelsize(f);
    ok->callback(Confirm, this);

    y += rh + m;
    label(y, request_.save ? "Save as type:" : "Files of type:");
    types_ = new Fl_Choice(m + labelW, y, w - 3 * m - labelW - buttonW, rh);
    types_->textsize(f);
    for (const BackendFileFilter& filter : request_.filters)
      typeLabels_.push_back(MenuLabel(filter.name));
    // The menu items point at typeLabels_. Built by hand rather than with
    // add(), whose '/' makes submenus and '_' dividers, so every name shows
    // exactly as the program gave it.
    for (const std::string& text : typeLabels_) {
      Fl_Menu_Item item{};
      item.label(text.c_str());
      item.labelsize(f);
      item.labelfont(FL_HELVETICA);
      typeItems_.push_back(item);
    }
    typeItems_.push_back(Fl_Menu_Item{});
    types_->menu(typeItems_.data());
    if (request_.filterIndex >= 0 &&
        request_.filterIndex < static_cast<int>(request_.filters.size()))
      types_->value(request_.filterIndex);
    types_->callback(TypeChanged, this);
    if (request_.filters.empty()) types_->deactivate();
    auto* cancel = new Fl_Button(w - m - buttonW, y, buttonW, rh, "Cancel");
    cancel->labelsize(f);
    cancel->callback(Cancel, this);
    window_->end();
    window_->resizable(list_);
    window_->set_modal();
    Centre(w, h);
  }

  static std::string MenuLabel(const std::string& name) {
    std::string label;
    for (char c : ToUtf8(name.c_str())) {
      label += c;
      if (c == '&' || c == '@') label += c;  // never a shortcut or a symbol
    }
    return label;
  }

  void Centre(int w, int h) {
    int x = 0, y = 0;
    if (request_.owner && request_.owner->widget) {
      const Fl_Widget* owner = request_.owner->widget;
      x = owner->x() + (owner->w() - w) / 2;
      y = owner->y() + (owner->h() - h) / 2;
    } else {
      x = (Fl::w() - w) / 2;
      y = (Fl::h() - h) / 2;
    }
    window_->position(std::max(0, x), std::max(0, y));
  }

  std::string Patterns() const {
    if (!pattern_.empty()) return pattern_;
    const int index = types_->value();
    if (index < 0 || index >= static_cast<int>(request_.filters.size()))
      return "*.*";
    return request_.filters[static_cast<std::size_t>(index)].patterns;
  }

  // Folders first, then the files the filter shows, each sorted by name
  // without regard to case; hidden names (a leading dot) are left out.
  void List() {
    entries_.clear();
    list_->clear();
    folderShownText_ = Shown(folder_);
    folderShown_->value(folderShownText_.c_str());
    DIR* dir = opendir(folder_.c_str());
    if (!dir) return;
    const std::string patterns = Patterns();
    while (const dirent* item = readdir(dir)) {
      const std::string name = item->d_name;
      if (name.empty() || name[0] == '.') continue;
      const bool folder = IsFolder(folder_ + "/" + name);
      if (folder || MatchesFilter(name, patterns))
        entries_.push_back(Entry{name, folder});
    }
    closedir(dir);
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) {
                if (a.folder != b.folder) return a.folder;
                return CaselessLess(a.name, b.name);
              });
    for (const Entry& entry : entries_)
      list_->add((Shown(entry.name) + (entry.folder ? "/" : "")).c_str());
  }

  void Enter(const std::string& folder) {
    folder_ = folder;
    pattern_.clear();
    List();
  }

  const Entry* Selected() const {
    const int line = list_->value();
    if (line < 1 || line > static_cast<int>(entries_.size())) return nullptr;
    return &entries_[static_cast<std::size_t>(line - 1)];
  }

  // A name typed or picked: a folder is opened, a pattern filters the list,
  // anything else is offered to the core, which may keep the dialog open.
  void Offer(const std::string& typed) {
    if (IsPattern(typed)) {
      pattern_ = typed;
      List();
      return;
    }
    const std::string path = ResolveTypedPath(folder_, typed);
    if (IsFolder(path)) {
      Enter(path);
      name_->value("");
      return;
    }
    answer_.path = path;
    answer_.filterIndex = std::max(0, types_->value());
    if (accept_(answer_)) {
      accepted_ = true;
      done_ = true;
    } else {
      // The name stays as typed, ready to be corrected.
      name_->take_focus();
    }
  }

  static void Confirm(Fl_Widget*, void* data) {
    auto* self = static_cast<Chooser*>(data);
    const std::string typed = self->name_->value();
    if (!typed.empty()) {
      self->Offer(typed);
    } else if (const Entry* entry = self->Selected()) {
      self->Offer(entry->name);
    }
  }

  static void Picked(Fl_Widget*, void* data) {
    auto* self = static_cast<Chooser*>(data);
    const Entry* entry = self->Selected();
    if (!entry) return;
    const bool activated =
        Fl::event_clicks() > 0 ||
        (Fl::event() == FL_KEYBOARD &&
         (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter));
    if (entry->folder) {
      if (activated) self->Enter(self->folder_ + "/" + entry->name);
      return;
    }
    self->name_->value(Shown(entry->name).c_str());
    if (activated) {
      Fl::event_clicks(0);
      self->Offer(entry->name);
    }
  }

  static void Up(Fl_Widget*, void* data) {
    auto* self = static_cast<Chooser*>(data);
    self->Enter(ParentOf(self->folder_));
  }

  static void TypeChanged(Fl_Widget*, void* data) {
    auto* self = static_cast<Chooser*>(data);
    self->pattern_.clear();
    self->List();
  }

  static void Cancel(Fl_Widget*, void* data) {
    static_cast<Chooser*>(data)->done_ = true;
  }

  const BackendFileRequest& request_;
  const BackendAcceptFile& accept_;
  std::unique_ptr<Fl_Double_Window> window_;
  std::string title_;
  Fl_Output* folderShown_ = nullptr;
  std::string folderShownText_;
  Fl_Hold_Browser* list_ = nullptr;
  Fl_Input* name_ = nullptr;
  Fl_Choice* types_ = nullptr;
  std::vector<std::string> typeLabels_;
  std::vector<Fl_Menu_Item> typeItems_;
  std::string folder_;
  std::string pattern_;  // a pattern typed into the name field
  std::vector<Entry> entries_;
  BackendFileAnswer answer_;
  bool done_ = false;
  bool accepted_ = false;
};

}  // namespace

bool LayerChooseFile(const BackendFileRequest& request,
                     const BackendAcceptFile& accept,
                     BackendFileAnswer& answer) {
  Chooser chooser(request, accept);
  return chooser.Run(answer);
}
