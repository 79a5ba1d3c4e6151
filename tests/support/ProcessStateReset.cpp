/*
 * Clears the libraries' process-wide state through their static setters and clear functions. The
 * reset keeps no state of its own and can be repeated, by the listener or by a test.
 */
#include "support/ProcessStateReset.h"

#include "moxcore/config/Localizer.h"
#include "moxui/backend/DisplayBackend.h"
#include "moxui/render/ThemeChoice.h"
#include "tessel/Faults.h"
#include "vell/sharedui/UIShellTrackView.h"
#include "vell/uisupport/Alert.h"
#include "vell/uisupport/AlertLog.h"
#include "vell/utility/PictorImageResourceCache.h"

namespace testsupport {

void ProcessStateReset::ResetAll() {
    moxcore::config::Localizer::Get().Reset();
    tessel::faults::Clear();
    tessel::faults::ResetCounters();
    // This also takes out a BackendAlertPresenter still alive in a mid-test reset; its destructor
    // later reinstalls the one it had replaced.
    vell::uisupport::Alert::SetPresenter(nullptr);
    vell::uisupport::AlertLog::Clear();
    moxui::backend::DisplayBackend::SetCurrent(nullptr);
    vell::sharedui::UIShellTrackView::SetDefaultRootFolders({});
    moxui::render::SetProcessTheme({});
    // Images are kept per resource manager address, which a later test's manager may reuse.
    vell::utility::GetPictorImageCache().Clear();
}

void ProcessStateReset::OnTestEnd(const ::testing::TestInfo&) {
    ResetAll();
}

}  // namespace testsupport
