// BackendChooseFile: the desktop's own chooser (GTK 3) where it can start,
// else the layer's own. Neither keeps anything between uses.
#include "file_choosers.h"

bool BackendChooseFile(const BackendFileRequest& request,
                       const BackendAcceptFile& accept,
                       BackendFileAnswer& answer) {
  bool shown = false;
  const bool chosen = GtkChooseFile(request, accept, answer, shown);
  if (shown) return chosen;
  return LayerChooseFile(request, accept, answer);
}
