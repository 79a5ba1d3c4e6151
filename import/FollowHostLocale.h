#pragma once

namespace tesselui {

// Called as each entry point starts: loads the host's locale (GetHostLocaleName) unless a
// locale is loaded already. Failures keep the built-in texts. Internal.
void FollowHostLocale();

}  // namespace tesselui
