#pragma once

#include <boost/function.hpp>
#include <memory>
#include <string>

#include "moxcore/geom/Rect.h"
#include "moxcore/proplist/PropList.h"
#include "moxui/ui/UI_Dialog.h"

namespace moxui::utility {
class ResourceManager;
}

namespace moxui::ui {

// A dialog whose nodes are built from a layout archive.
//
// The constructor loads the resource of type "XML" named `layoutName` (any case) through
// `resources`, reads it as a property list and builds the node tree through the adapter
// registry (ArchiveReader). The layout root becomes the dialog's one child at (0, 0), and the
// window's structure rectangle starts at the root's stored bounds, moved by `origin`. Texts in
// parentheses are localised while building when `localizeTexts` is true.
//
// Every failure throws moxcore Error from the constructor: no resource manager, no such
// layout, a malformed layout, an unknown adapter, a missing key (the message names it).
//
// Parameters, in order:
//   supplier       the drawing supplier the window hands out; null takes the parent's
//   resources      where the layout lives; not kept after construction
//   layoutName     the layout's resource name
//   title          the window title
//   parent         the node the dialog is opened over; not owned, may be null
//   isModal        recorded (IsModal); the dialogs of this toolkit always run modally
//   localizeTexts  localise parenthesised texts while building
//   origin         offset added to the layout root's position for the first placement
//   customAdapter  asked first for each adapter name; a node it returns (adopted, may be
//                  null to fall back to the registry) then reads its archive
//   keepArchive    keep the layout's property list for GetArchive
class UI_ArchivedDialog : public UI_Dialog {
public:
    using CustomAdapter = boost::function<UI_Node*(const std::u16string&)>;

    UI_ArchivedDialog(const pictor::SupplierInterface* supplier,
                      const utility::ResourceManager* resources, const std::string& layoutName,
                      const std::u16string& title, UI_Node* parent, bool isModal,
                      bool localizeTexts, moxcore::geom::PointT<float> origin,
                      CustomAdapter customAdapter, bool keepArchive);
    ~UI_ArchivedDialog() override;

    const std::string& GetLayoutName() const { return layoutName; }
    bool IsModal() const { return isModal; }
    // The node the dialog was opened over; not owned.
    UI_Node* GetParentNode() const { return parentNode; }
    // The layout root (a UI_TransformSubView for the toolkit's layouts).
    UI_Node::Ptr GetRootView() const { return rootView; }
    // The layout as read; null unless keepArchive was given.
    const moxcore::proplist::PropList* GetArchive() const { return archive.get(); }

    const pictor::SupplierInterface* UI_GetDrawSupplier() const override;

protected:
    // Lays the root out at the new size, which applies the layout's bindings to its children.
    void UI_SizeChanged(const moxcore::geom::RectT<float>& rect) override;
    std::string DefaultAdapterName() const override;

private:
    void BuildFromLayout(const moxcore::proplist::PropList& layout, bool localizeTexts,
                         const CustomAdapter& customAdapter);
    void PlaceAtRoot(moxcore::geom::PointT<float> origin);

    std::string layoutName;
    bool isModal;
    UI_Node* parentNode;  // not owned: the host's node, which outlives the dialog
    UI_Node::Ptr rootView;
    std::unique_ptr<moxcore::proplist::PropList> archive;
};

}  // namespace moxui::ui
