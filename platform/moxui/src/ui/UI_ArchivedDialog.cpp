/*
 * Builds a dialog window from a stored layout. The constructor loads the layout, has an
 * ArchiveReader turn it into a root node, adds that as a child and places the window from the
 * root's stored bounds. Afterwards the root follows the window's size.
 */
#include "moxui/ui/UI_ArchivedDialog.h"

#include <cmath>

#include "moxcore/utility/Error.h"
#include "moxui/backend/DisplayBackend.h"
#include "moxui/ui/ArchiveReader.h"

namespace moxui::ui {

UI_ArchivedDialog::UI_ArchivedDialog(const pictor::SupplierInterface* supplier,
                                     const utility::ResourceManager* resources,
                                     const std::string& layoutName, const std::u16string& title,
                                     UI_Node* parent, bool isModal, bool localizeTexts,
                                     moxcore::geom::PointT<float> origin,
                                     CustomAdapter customAdapter, bool keepArchive)
    : layoutName(layoutName), isModal(isModal), parentNode(parent) {
    // Tested up front because the loading below dereferences the pointer.
    if (resources == nullptr) {
        moxcore::utility::ThrowError("layout \"" + layoutName + "\": no resource manager");
    }
    SetDrawSupplier(supplier);
    UI_SetTitle(title);
    moxcore::proplist::PropList layout = ArchiveReader::LoadLayout(*resources, layoutName);
    BuildFromLayout(layout, localizeTexts, customAdapter);
    PlaceAtRoot(origin);
    if (keepArchive) {
        // The layout is moved away, so this must come after the build that reads it.
        archive = std::make_unique<moxcore::proplist::PropList>(std::move(layout));
    }
}

UI_ArchivedDialog::~UI_ArchivedDialog() = default;

std::string UI_ArchivedDialog::DefaultAdapterName() const {
    return "moxui::ui::UI_ArchivedDialog";
}

void UI_ArchivedDialog::BuildFromLayout(const moxcore::proplist::PropList& layout,
                                        bool localizeTexts, const CustomAdapter& customAdapter) {
    try {
        rootView = ArchiveReader(localizeTexts, customAdapter).ReadLayout(layout);
    } catch (const moxcore::utility::Error& error) {
        // Reader errors are raised again with the layout's name in front, so the message tells
        // which layout failed.
        moxcore::utility::ThrowError("layout \"" + layoutName + "\": " + error.what());
    }
    AddChild(rootView);
}

void UI_ArchivedDialog::PlaceAtRoot(moxcore::geom::PointT<float> origin) {
    const moxcore::geom::RectF bounds = rootView->UI_GetLocalRectF(true);
    // The root sits at the window's origin; its stored position places the window.
    rootView->UI_SetLocalRectF({0.0f, 0.0f, bounds.width, bounds.height});
    using moxcore::geom::RoundToInt32;
    // Stored bounds of {40, 30, 300, 200} with an origin of (100, 50) put the window at (140, 80),
    // 300 x 200. Summing as double leaves the rounding to one step. Sizes are rounded too, and a
    // resulting size change reaches the root through UI_SizeChanged.
    UI_SetGlobalStructureRect({RoundToInt32(double{bounds.left} + origin.x),
                               RoundToInt32(double{bounds.top} + origin.y),
                               RoundToInt32(bounds.width), RoundToInt32(bounds.height)});
}

// Tries the dialog's own supplier, then the one of the node given as parent, then the display's;
// null only if all three are missing.
const pictor::SupplierInterface* UI_ArchivedDialog::UI_GetDrawSupplier() const {
    if (const pictor::SupplierInterface* own = OS_Window::UI_GetDrawSupplier()) {
        return own;
    }
    if (parentNode != nullptr) {
        if (const pictor::SupplierInterface* parents = parentNode->UI_GetDrawSupplier()) {
            return parents;
        }
    }
    backend::DisplayBackend* backend = backend::DisplayBackend::GetCurrent();
    return backend != nullptr ? backend->GetDrawSupplier() : nullptr;
}

void UI_ArchivedDialog::UI_SizeChanged(const moxcore::geom::RectT<float>& rect) {
    // There is no root until the layout is built, and a resize before then has nothing to pass on.
    if (rootView) {
        rootView->UI_SetLocalRectF({0.0f, 0.0f, rect.width, rect.height});
    }
}

}  // namespace moxui::ui
