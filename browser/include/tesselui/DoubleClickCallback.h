#pragma once

#include "tesselui/Export.h"

namespace tesselui {

/// What a TesselTrackView calls when a source row is double-clicked. The view owns the callback
/// once it is handed over (SetDoubleClickHandler) and deletes it through this class.
class TESSELUI_API DoubleClickCallback {
public:
    DoubleClickCallback() = default;
    DoubleClickCallback(const DoubleClickCallback&) = delete;
    DoubleClickCallback& operator=(const DoubleClickCallback&) = delete;
    virtual ~DoubleClickCallback();

    /// Called once per double-click on a source row, on the UI thread.
    virtual void operator()() = 0;
};

}  // namespace tesselui
