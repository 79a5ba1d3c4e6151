#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>

#include "moxcore/filesupport/File.h"
#include "tessel/LinkError.h"
#include "tessel/Project.h"
#include "tessel/Server.h"
#include "tesselui/ImportTypes.h"

namespace tesselui {

// The open that OK makes of the chosen project, run off the UI thread. The source tree holds
// the project open already, so the server shares what it loaded and this ends at once; a file
// changed since is read again, and the dialog stays responsive meanwhile.
//
// Abandoned (Cancel, the dialog destroyed) before its result is taken, the project is closed by
// whichever side comes second: the worker when it finishes after the abandonment, Abandon when
// the result was already waiting.
class ChosenProjectOpening {
public:
    ChosenProjectOpening(ServerList serverList, moxcore::filesupport::File projectFile);

    // A worker, or the UI thread when there is no backend. Never throws.
    void Run();
    // UI thread: waits up to `limit` for Run to end; true when it has.
    bool WaitFor(std::chrono::milliseconds limit);
    // UI thread, once Run has ended: true for the one taker of the outcome below, false once
    // abandoned.
    bool Take();
    // Any thread; nothing once the result was taken.
    void Abandon();

    // The outcome, read by its taker.
    const tessel::Server& GetServer() const { return server; }
    const tessel::Project& GetProject() const { return project; }
    const std::optional<tessel::LinkError>& GetError() const { return error; }
    // Anything else the lookup or the open threw, to be thrown again on the UI thread.
    std::exception_ptr GetOtherError() const { return otherError; }

private:
    void CloseQuietly();

    ServerList servers;  // FindServerForProject takes them mutable
    const moxcore::filesupport::File file;

    std::mutex mutex;  // guards finished, taken and abandoned
    std::condition_variable ended;
    bool finished = false;
    bool taken = false;
    bool abandoned = false;

    // Written by Run before `finished`, read after it.
    tessel::Server server;
    tessel::Project project;
    std::optional<tessel::LinkError> error;
    std::exception_ptr otherError;
};

}  // namespace tesselui
