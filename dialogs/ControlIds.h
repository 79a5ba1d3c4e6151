#pragma once

namespace tesselui::ids {

// The import dialog's controls: the layouts' ids, and those of the controls made by code.
inline constexpr const char* kOkButton = "OkButton";
inline constexpr const char* kCancelButton = "CancelButton";
inline constexpr const char* kServerPopup = "ServerPopup";
inline constexpr const char* kServerStatic = "ServerStatic";
inline constexpr const char* kProjectLabel = "Stat1";
inline constexpr const char* kSourceLabel = "Stat2";
inline constexpr const char* kShellView = "ShellView";
inline constexpr const char* kCompView = "CompView";
inline constexpr const char* kSearchField = "Search";
inline constexpr const char* kSearchCount = "SearchCount";

}  // namespace tesselui::ids
