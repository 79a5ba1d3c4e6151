/*
 * Runs dialogs and alerts without a display. RunModal hands the dialog to a driver callback in
 * place of an event loop and returns with the dialog's response; alerts are recorded in a list
 * instead of shown. Background jobs go through the task queue unless jobsOnWorkers sends them to
 * the worker pool.
 */
#include "moxui/backend/HeadlessBackend.h"

#include <string>

#include "moxcore/utility/Error.h"
#include "moxui/backend/BackgroundExecutor.h"
#include "moxui/backend/DisplayScale.h"
#include "moxui/backend/WorkerPool.h"
#include "moxui/pictor/SupplierInterface.h"
#include "moxui/ui/UI_Dialog.h"

namespace moxui::backend {

namespace {

class HeadlessSupplier : public pictor::SupplierInterface {
public:
    explicit HeadlessSupplier(float scale) : scale(scale) {}
    float GetDisplayScale() const override { return scale; }
    std::string GetBackendName() const override { return "headless"; }

private:
    float scale;
};

// Runs in the constructor's initialiser list, so a bad scale throws before the supplier exists.
// The negated test refuses NaN too.
float CheckedScale(float scale) {
    if (!(scale >= DisplayScale::kMinimum && scale <= DisplayScale::kMaximum)) {
        moxcore::utility::ThrowError("HeadlessBackend: a display scale of " +
                                     std::to_string(scale) + " is outside 0.5 to 4");
    }
    return scale;
}

}  // namespace

HeadlessBackend::HeadlessBackend(float scale)
    : supplier(std::make_unique<HeadlessSupplier>(CheckedScale(scale))),
      loopJobs(std::make_unique<InlineExecutor>(GetTaskQueue())) {}

// Clears the current backend only if it is still this one, so another made current since then
// stays in place.
HeadlessBackend::~HeadlessBackend() {
    if (GetCurrent() == this) {
        SetCurrent(nullptr);
    }
}

BackgroundExecutor& HeadlessBackend::GetExecutor() {
    if (jobsOnWorkers) {
        return GetWorkers();
    }
    // InlineExecutor posts jobs to the task queue rather than running them inside Execute, so
    // their results come only once the queue is run.
    return *loopJobs;
}

std::vector<moxcore::geom::Rect32> HeadlessBackend::GetScreens() const {
    return {{0, 0, kScreenWidth, kScreenHeight}};
}

std::int32_t HeadlessBackend::RunModal(ui::UI_Dialog& dialog) {
    if (driver) {
        // A copy: the driver may replace itself while it runs (for a nested dialog).
        Driver run = driver;
        run(dialog);
    }
    // Reached with the dialog open when there is no driver or the driver left it unanswered: it is
    // then cancelled, so the run cannot hang.
    if (dialog.IsOpen()) {
        dialog.DefaultCloseCancel();
    }
    if (dialog.IsOpen()) {
        // An override that did not close still ends the run: nobody is left to close it.
        dialog.Close(ui::OS_Dialog::kResponseCancel);
    }
    return dialog.GetResponse();
}

void HeadlessBackend::ShowAlert(const std::u16string& title, const std::u16string& message) {
    ShowDetailedAlert(title, message, {});
}

void HeadlessBackend::ShowDetailedAlert(const std::u16string& title, const std::u16string& message,
                                        const std::u16string& details) {
    Alert alert{title, message, details};
    // The observer is called before the alert joins the list, so a look at alerts from inside it
    // does not find this one yet.
    if (alertObserver) {
        alertObserver(alert);
    }
    alerts.push_back(std::move(alert));
}

const pictor::SupplierInterface* HeadlessBackend::GetDrawSupplier() const {
    return supplier.get();
}

}  // namespace moxui::backend
