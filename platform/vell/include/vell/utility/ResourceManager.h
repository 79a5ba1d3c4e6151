#pragma once

#include <string>

namespace moxui::utility {
class ResourceManager;
}

namespace vell::utility {

// The resource type of vell's images and their names.
inline constexpr const char* kImageResourceType = "VELLIMAGE";
inline constexpr const char* kVireoSequenceImage = "UIShell_VireoSeq";
inline constexpr const char* kKinemoCompositionImage = "UIShell_KinemoComp";
inline constexpr const char* kFolderImage = "UIShell_Folder";
inline constexpr const char* kFileImage = "UIShell_File";
inline constexpr const char* kHomeImage = "UIShell_Home";
inline constexpr const char* kDriveImage = "UIShell_Drive";
inline constexpr const char* kBookmarkImage = "UIShell_Bookmark";
// The image file type of kImageResourceType: a little-endian 32-bit width and height, then
// width * height 32-bit ARGB pixels, rows top to bottom.
inline constexpr int kRawImageFileType = 1;

// The framework's own resources: the images above, made once, on first use, and kept until
// the library unloads. Never null.
const moxui::utility::ResourceManager* GetResourceManager();

}  // namespace vell::utility
