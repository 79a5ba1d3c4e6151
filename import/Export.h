#pragma once

// Marks the classes and functions that libtesselui.so exports; everything else stays hidden.
#if defined(TESSELUI_BUILDING)
#define TESSELUI_API __attribute__((visibility("default")))
#else
#define TESSELUI_API
#endif
