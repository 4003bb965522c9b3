// The clipboard and the primary selection, with the X selection transfer
// done here rather than by FLTK 1.3, whose transfer fails on large texts:
// answering other programs' requests (in one piece, or in increments when a
// text is larger than one request may carry), and fetching another
// program's text, incremental transfers included. Events reach this file
// through FLTK's system-event hook before FLTK sees them; it takes only
// those that concern its own window and its transfers.
//
// The clipboard's text is handed over when copied; the primary selection
// is asked of the core's edit control when a program wants it, so that it
// is always the selection now on screen.
#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "widgets.h"

namespace {

using Clock = std::chrono::steady_clock;

// A fetch gives up when the other program has sent nothing for this long.
constexpr auto kPatience = std::chrono::seconds(5);
// An increment we send waits this long for its reader before it is dropped.
constexpr auto kReaderPatience = std::chrono::seconds(30);
constexpr std::size_t kIncrement = std::size_t{1} << 20;

struct Atoms {
  Atom clipboard, targets, timestamp, multiple, utf8, text, plainUtf8, plain,
      incr, atomPair, property;
};

// One of our texts on its way to another program in increments.
struct Outgoing {
  Window requestor;
  Atom property;
  Atom type;
  std::string data;
  std::size_t sent = 0;
  bool finished = false;  // the closing empty increment is out
  Clock::time_point last;
};

// The fetch under way.
struct Incoming {
  bool active = false;
  bool done = false;
  bool ok = false;
  bool incremental = false;
  Atom target = None;
  Atom selection = None;
  Atom type = None;
  std::string data;
  Clock::time_point last;
};

struct SelectionState {
  bool ready = false;
  Window window = 0;  // ours: owns our selections, receives others'
  Atoms atoms{};
  std::size_t maxPiece = 0;  // the most bytes one request may carry
  bool ownClipboard = false;
  std::string clipboard;
  bool ownPrimary = false;
  HWND primaryOwner = nullptr;
  std::vector<Outgoing> outgoing;
  Incoming incoming;
};

SelectionState& S() {
  static SelectionState state;
  return state;
}

int Handler(void* event, void* data);

bool Ready() {
  SelectionState& s = S();
  if (s.ready) return true;
  if (!fl_display) return false;
  s.window = XCreateSimpleWindow(fl_display, RootWindow(fl_display, fl_screen),
                                 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(fl_display, s.window, PropertyChangeMask);
  auto atom = [](const char* name) {
    return XInternAtom(fl_display, name, False);
  };
  s.atoms = Atoms{atom("CLIPBOARD"),
                  atom("TARGETS"),
                  atom("TIMESTAMP"),
                  atom("MULTIPLE"),
                  atom("UTF8_STRING"),
                  atom("TEXT"),
                  atom("text/plain;charset=utf-8"),
                  atom("text/plain"),
                  atom("INCR"),
                  atom("ATOM_PAIR"),
                  atom("ZORKEL_SELECTION")};
  long units = XExtendedMaxRequestSize(fl_display);
  if (units == 0) units = XMaxRequestSize(fl_display);
  // Four bytes a unit, less room for the request's own fields.
  s.maxPiece = static_cast<std::size_t>(units) * 4 - 256;
  Fl::add_system_handler(Handler, nullptr);
  s.ready = true;
  return true;
}

Atom SelectionAtom(BackendSelection which) {
  return which == BackendSelection::Clipboard ? S().atoms.clipboard
                                              : XA_PRIMARY;
}

// UTF-8 to ISO 8859-1, for programs that ask for STRING.
std::string Latin1Of(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
      out.push_back(static_cast<char>(
          ((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F)));
    } else if (c >= 0xC0) {
      out.push_back('?');
      while (i + 1 < utf8.size() &&
             (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80)
        ++i;
    }
  }
  return out;
}

std::string Utf8OfLatin1(const std::string& latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (const char ch : latin1) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out.push_back(ch);
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// The text we hold for a selection, as UTF-8; false when there is none.
bool OurText(Atom selection, std::string& utf8) {
  SelectionState& s = S();
  if (selection == s.atoms.clipboard) {
    if (!s.ownClipboard) return false;
    utf8 = s.clipboard;
    return true;
  }
  if (selection == XA_PRIMARY && s.ownPrimary)
    return Win32RenderSelection(s.primaryOwner, utf8);
  return false;
}

void Reply(const XSelectionRequestEvent& request, Atom property) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = request.display;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = property;
  reply.xselection.time = request.time;
  XSendEvent(fl_display, request.requestor, False, NoEventMask, &reply);
}

void SendPiece(Outgoing& transfer) {
  // Increments of a few megabytes: the reader grows its buffer with each.
  const std::size_t n = std::min({transfer.data.size() - transfer.sent,
                                  S().maxPiece, kIncrement});
  XChangeProperty(fl_display, transfer.requestor, transfer.property,
                  transfer.type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(transfer.data.data() +
                                                         transfer.sent),
                  static_cast<int>(n));
  transfer.sent += n;
  if (n == 0) transfer.finished = true;
  transfer.last = Clock::now();
}

void Serve(const XSelectionRequestEvent& request) {
  SelectionState& s = S();
  const Atoms& a = s.atoms;
  // Obsolete clients name no property: the target is the property then.
  const Atom property =
      request.property != None ? request.property : request.target;
  std::string utf8;
  if (!OurText(request.selection, utf8)) {
    Reply(request, None);
    return;
  }
  if (request.target == a.targets) {
    const Atom targets[] = {a.targets, a.timestamp, a.utf8, a.plainUtf8,
                            XA_STRING, a.text,      a.plain};
    XChangeProperty(fl_display, request.requestor, property, XA_ATOM, 32,
                    PropModeReplace,
                    reinterpret_cast<const unsigned char*>(targets),
                    static_cast<int>(std::size(targets)));
    Reply(request, property);
    return;
  }
  if (request.target == a.timestamp) {
    const long time = static_cast<long>(fl_event_time);
    XChangeProperty(fl_display, request.requestor, property, XA_INTEGER, 32,
                    PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&time), 1);
    Reply(request, property);
    return;
  }
  Atom type;
  if (request.target == a.utf8 || request.target == a.text ||
      request.target == a.plainUtf8) {
    type = request.target == a.plainUtf8 ? a.plainUtf8 : a.utf8;
  } else if (request.target == XA_STRING || request.target == a.plain) {
    type = request.target;
    utf8 = Latin1Of(utf8);
  } else {
    Reply(request, None);  // MULTIPLE and other targets are not offered
    return;
  }
  if (utf8.size() <= s.maxPiece) {
    XChangeProperty(fl_display, request.requestor, property, type, 8,
                    PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()),
                    static_cast<int>(utf8.size()));
    Reply(request, property);
    return;
  }
  // Too large for one request: in increments, each sent when the reader
  // has deleted the one before.
  XSelectInput(fl_display, request.requestor, PropertyChangeMask);
  const long size =
      static_cast<long>(std::min<std::size_t>(utf8.size(), LONG_MAX));
  XChangeProperty(fl_display, request.requestor, property, a.incr, 32,
                  PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&size), 1);
  s.outgoing.push_back(Outgoing{request.requestor, property, type,
                                std::move(utf8), 0, false, Clock::now()});
  Reply(request, property);
}

void NextPiece(const XPropertyEvent& event) {
  std::vector<Outgoing>& outgoing = S().outgoing;
  for (auto it = outgoing.begin(); it != outgoing.end(); ++it) {
    if (it->requestor != event.window || it->property != event.atom) continue;
    if (it->finished) {
      outgoing.erase(it);
    } else {
      SendPiece(*it);
    }
    return;
  }
}

void DropStaleTransfers() {
  const auto now = Clock::now();
  std::erase_if(S().outgoing, [now](const Outgoing& t) {
    return now - t.last > kReaderPatience;
  });
}

// Reads our property, appending it to `bytes`, and deletes it; false when
// it is not there.
bool TakeProperty(std::string& bytes, Atom& type) {
  SelectionState& s = S();
  long offset = 0;
  for (;;) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(fl_display, s.window, s.atoms.property, offset,
                           1L << 24, False, AnyPropertyType, &actualType,
                           &format, &count, &after, &data) != Success ||
        actualType == None) {
      if (data) XFree(data);
      return false;
    }
    type = actualType;
    // 32-bit items arrive as longs; the offset counts 32-bit units.
    const std::size_t item = format == 32 ? sizeof(long) : format / 8;
    const std::size_t wire = format == 32 ? 4 : format / 8;
    bytes.append(reinterpret_cast<const char*>(data), count * item);
    XFree(data);
    offset += static_cast<long>(count * wire / 4);
    if (after == 0) break;
  }
  XDeleteProperty(fl_display, s.window, s.atoms.property);
  return true;
}

void Finish(bool ok) {
  Incoming& in = S().incoming;
  in.done = true;
  in.ok = ok;
}

void Arrived(const XSelectionEvent& event) {
  SelectionState& s = S();
  Incoming& in = s.incoming;
  if (!in.active || in.done || event.selection != in.selection) return;
  in.last = Clock::now();
  if (event.property == None) {
    // No UTF-8 offered: ask for ISO 8859-1 text before giving up.
    if (in.target == s.atoms.utf8) {
      in.target = XA_STRING;
      XConvertSelection(fl_display, in.selection, XA_STRING, s.atoms.property,
                        s.window, CurrentTime);
      return;
    }
    return Finish(false);
  }
  std::string bytes;
  Atom type = None;
  if (!TakeProperty(bytes, type)) return Finish(false);
  if (type == s.atoms.incr) {
    // The pieces follow as property changes; the value is a lower bound
    // of the whole size.
    if (bytes.size() >= sizeof(long))
      in.data.reserve(static_cast<std::size_t>(
          std::max(0L, *reinterpret_cast<const long*>(bytes.data()))));
    in.incremental = true;
    return;
  }
  in.type = type;
  in.data = std::move(bytes);
  Finish(true);
}

void PieceArrived() {
  SelectionState& s = S();
  Incoming& in = s.incoming;
  const std::size_t before = in.data.size();
  Atom type = None;
  if (!TakeProperty(in.data, type)) return;
  in.last = Clock::now();
  in.type = type;
  if (in.data.size() == before) return Finish(true);  // the empty last piece
}

int Handler(void* event, void*) {
  auto* e = static_cast<XEvent*>(event);
  SelectionState& s = S();
  switch (e->type) {
    case SelectionRequest:
      if (e->xselectionrequest.owner != s.window) return 0;
      DropStaleTransfers();
      Serve(e->xselectionrequest);
      return 1;
    case SelectionClear:
      if (e->xselectionclear.window != s.window) return 0;
      if (e->xselectionclear.selection == s.atoms.clipboard) {
        s.ownClipboard = false;
        s.clipboard = std::string();
      } else if (e->xselectionclear.selection == XA_PRIMARY) {
        s.ownPrimary = false;
        s.primaryOwner = nullptr;
      }
      return 1;
    case SelectionNotify:
      if (e->xselection.requestor != s.window) return 0;
      Arrived(e->xselection);
      return 1;
    case PropertyNotify:
      if (e->xproperty.window == s.window) {
        if (e->xproperty.state == PropertyNewValue &&
            e->xproperty.atom == s.atoms.property && s.incoming.active &&
            s.incoming.incremental && !s.incoming.done)
          PieceArrived();
        return 1;
      }
      if (e->xproperty.state == PropertyDelete) {
        for (const Outgoing& t : s.outgoing) {
          if (t.requestor == e->xproperty.window) {
            NextPiece(e->xproperty);
            return 1;
          }
        }
      }
      return 0;
  }
  return 0;
}

bool Own(Atom selection) {
  SelectionState& s = S();
  XSetSelectionOwner(fl_display, selection, s.window, fl_event_time);
  return XGetSelectionOwner(fl_display, selection) == s.window;
}

}  // namespace

void BackendSetClipboard(std::string utf8) {
  if (!Ready()) return;
  SelectionState& s = S();
  s.clipboard = std::move(utf8);
  s.ownClipboard = Own(s.atoms.clipboard);
}

void BackendOwnPrimary(HWND owner) {
  if (!Ready()) return;
  SelectionState& s = S();
  if (s.ownPrimary && s.primaryOwner == owner &&
      XGetSelectionOwner(fl_display, XA_PRIMARY) == s.window)
    return;
  s.primaryOwner = owner;
  s.ownPrimary = Own(XA_PRIMARY);
}

bool BackendClipboardHasText() {
  if (!Ready()) return false;
  SelectionState& s = S();
  if (s.ownClipboard) return !s.clipboard.empty();
  return XGetSelectionOwner(fl_display, s.atoms.clipboard) != None;
}

bool BackendReadSelection(BackendSelection which, std::string& utf8) {
  if (!Ready()) return false;
  SelectionState& s = S();
  const Atom selection = SelectionAtom(which);
  const Window owner = XGetSelectionOwner(fl_display, selection);
  if (owner == None) return false;
  if (owner == s.window) return OurText(selection, utf8);
  if (s.incoming.active) return false;  // one fetch at a time

  Incoming& in = s.incoming;
  in = Incoming{};
  in.active = true;
  in.selection = selection;
  in.target = s.atoms.utf8;
  in.last = Clock::now();
  XDeleteProperty(fl_display, s.window, s.atoms.property);
  XConvertSelection(fl_display, selection, s.atoms.utf8, s.atoms.property,
                    s.window, CurrentTime);
  XFlush(fl_display);
  // Other events go on being handled meanwhile; input becomes posted
  // messages, so nothing else edits the text before this paste is in.
  while (!in.done && Clock::now() - in.last < kPatience) Fl::wait(0.05);
  const bool ok = in.done && in.ok;
  if (ok)
    utf8 = in.type == XA_STRING || in.type == s.atoms.plain
               ? Utf8OfLatin1(in.data)
               : std::move(in.data);
  in = Incoming{};
  return ok;
}
