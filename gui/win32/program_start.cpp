/*
 * Registers the common control classes and starts OLE on the constructing thread; the destructor
 * ends OLE only where that start succeeded, keeping the calls paired.
 */
#include "gui/win32/program_start.h"

#include <commctrl.h>
#include <ole2.h>

namespace seedcraft {

ProgramStart::ProgramStart() {
  INITCOMMONCONTROLSEX controls{sizeof controls,
                                ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  oleInitialised_ = SUCCEEDED(OleInitialize(nullptr));
}

ProgramStart::~ProgramStart() {
  if (oleInitialised_) OleUninitialize();
}

}  // namespace seedcraft
