#pragma once

/// \file
/// Every entry point of libtesselui in one include: the shared import types, the clip data
/// import, the interactive import, selecting sources of a known project, server lookup, the
/// drag-and-drop data type, the diagnostics sink and the locale in use; the host's window as
/// the dialogs' parent, the non-blocking dialog forms and the run-loop hook.

/// \mainpage tesselui
/// The API reference of libtesselui, from its public headers. Include
/// `<tesselui/tesselui.h>` for every entry point, or the one header each names. The host guide
/// (docs/host-guide.md in the source tree) walks through a small host program for each.

#include "tesselui/ClipDataImport.h"
#include "tesselui/Diagnostics.h"
#include "tesselui/DialogOperation.h"
#include "tesselui/DragAndDrop.h"
#include "tesselui/Export.h"
#include "tesselui/HostWindow.h"
#include "tesselui/ImportTypes.h"
#include "tesselui/InteractiveImport.h"
#include "tesselui/LibraryLocale.h"
#include "tesselui/RunLoop.h"
#include "tesselui/SelectSources.h"
#include "tesselui/ServerLookup.h"
#include "tesselui/Theme.h"
