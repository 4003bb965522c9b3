// The two choosers behind BackendChooseFile and what they share: the
// desktop's own (GTK 3, loaded at run time) and the layer's own drawn with
// FLTK, used where the desktop's cannot start. Internal to the FLTK backend.
#pragma once

#include <string>

#include "backend.h"

// The GTK 3 chooser. False with `shown` false when GTK is not there or
// cannot start; then nothing was shown and the layer's own chooser is used.
bool GtkChooseFile(const BackendFileRequest& request,
                   const BackendAcceptFile& accept, BackendFileAnswer& answer,
                   bool& shown);

// The X window of the GTK chooser while it is open, else 0: the questions
// asked over it belong to it (BackendShow), so that the window manager gives
// the chooser the keyboard back when they close.
unsigned long OpenGtkChooserWindow();

// The layer's own chooser, built from FLTK widgets.
bool LayerChooseFile(const BackendFileRequest& request,
                     const BackendAcceptFile& accept,
                     BackendFileAnswer& answer);

// Whether a file name matches one of the filter's patterns ("*.txt;*.text"),
// whatever the case of the letters, as the platform's file system matches
// them: "*" and "?" are the wildcards, and "*.*" matches every name, with
// or without a dot.
bool MatchesFilter(const std::string& name, const std::string& patterns);

// A typed name or path made absolute against `folder`, with "." and ".."
// resolved and repeated slashes dropped, as the chooser reports it.
std::string ResolveTypedPath(const std::string& folder,
                             const std::string& typed);
