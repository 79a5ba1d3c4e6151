#pragma once

/// \file
/// The export macro of libtesselui.

/// \namespace tesselui
/// The library's entry points and the types they share with the host: the clip data import
/// (ParseAndImportTesselClipData), the interactive import (ImportTesselSource), selecting
/// sources of a known project (SelectSourcesFromProject), server lookup (FindServerForProject)
/// and the drag-and-drop data type (GetDragAndDropType), with the dialog and tree classes they
/// build on. Every call runs on the host's UI thread.

/// Marks the classes and functions that libtesselui.so exports; everything else stays hidden.
#if defined(TESSELUI_BUILDING)
#define TESSELUI_API __attribute__((visibility("default")))
#else
#define TESSELUI_API
#endif
