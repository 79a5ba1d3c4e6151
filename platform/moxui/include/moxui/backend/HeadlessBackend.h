#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "moxui/backend/DisplayBackend.h"

namespace moxui::backend {

class InlineExecutor;

// A backend without a display: one screen of 1920 x 1080 toolkit units at (0, 0), drawn at the
// display scale given to the constructor (pictures of a dialog are that many times larger).
//
// RunModal hands the dialog to the driver (a test or a host's script player), which injects
// events, typically through a HeadlessDriver. When the driver returns with the dialog still
// open, or there is no driver, the dialog is cancelled through its DefaultCloseCancel. A driver
// may open further modal dialogs; each reaches the driver in turn.
//
// Alerts are recorded and dismissed at once; the observer, when set, sees each first.
//
// Background jobs run on the UI thread, each on the loop's next turn (InlineExecutor), so a
// driver sees one thread and the order work was given in; the code that starts them is the code
// that runs on the window backend's workers. UseWorkerThreads gives them the worker pool
// instead, for a test that acts while a job runs (cancels a slow open half-way).
class HeadlessBackend : public DisplayBackend {
public:
    using Driver = std::function<void(ui::UI_Dialog&)>;
    struct Alert {
        std::u16string title;
        std::u16string message;
        std::u16string details{};  // empty for an alert without a details line
    };
    using AlertObserver = std::function<void(const Alert&)>;

    static constexpr std::int32_t kScreenWidth = 1920;
    static constexpr std::int32_t kScreenHeight = 1080;

    // Throws moxcore Error for a scale that is not a DisplayScale.
    explicit HeadlessBackend(float scale = 1.0f);
    ~HeadlessBackend() override;

    // UI thread, before work starts: jobs go to the workers from now on.
    void UseWorkerThreads() { jobsOnWorkers = true; }
    BackgroundExecutor& GetExecutor() override;

    void SetDriver(Driver newDriver) { driver = std::move(newDriver); }
    void SetAlertObserver(AlertObserver observer) { alertObserver = std::move(observer); }
    const std::vector<Alert>& GetAlerts() const { return alerts; }

    std::vector<moxcore::geom::Rect32> GetScreens() const override;
    std::int32_t RunModal(ui::UI_Dialog& dialog) override;
    void ShowAlert(const std::u16string& title, const std::u16string& message) override;
    void ShowDetailedAlert(const std::u16string& title, const std::u16string& message,
                           const std::u16string& details) override;
    const pictor::SupplierInterface* GetDrawSupplier() const override;

private:
    Driver driver;
    AlertObserver alertObserver;
    std::vector<Alert> alerts;
    std::unique_ptr<pictor::SupplierInterface> supplier;
    bool jobsOnWorkers = false;
    // Last, so that it goes first: the cleanup it still holds runs while the rest is there.
    std::unique_ptr<InlineExecutor> loopJobs;
};

}  // namespace moxui::backend
