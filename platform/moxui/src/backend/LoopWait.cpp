#include "LoopWait.h"

#include <glib.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "moxui/backend/HostLoop.h"

namespace moxui::backend {

namespace {

std::atomic<HostLoop*> currentHostLoop{nullptr};  // read by WakeUpDisplayWait on any thread

// Wakes a wait from another thread even when GLib's context is another thread's to poll.
// Made once and kept for the process, as GLib keeps its own context's.
int WakeFd() {
    static std::once_flag once;
    static int fd = -1;
    std::call_once(once, [] { fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); });
    return fd;
}

// The toolkit's own context for dialogs a HostLoop drives, and the descriptor the host
// watches for it: an epoll set of what the context waits on, with a timer descriptor for its
// next timeout. Made on first use and kept for the process.
struct OwnContext {
    GMainContext* context = nullptr;
    int epoll = -1;
    int timer = -1;
    std::vector<int> watched;
};

OwnContext& Own() {
    static std::once_flag once;
    static OwnContext own;
    std::call_once(once, [] {
        own.context = g_main_context_new();
        own.epoll = epoll_create1(EPOLL_CLOEXEC);
        own.timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = own.timer;
        epoll_ctl(own.epoll, EPOLL_CTL_ADD, own.timer, &event);
    });
    return own;
}

// Points the epoll set at what the own context waits on now, and the timer at its timeout.
void FollowOwnContext(OwnContext& own) {
    if (!g_main_context_acquire(own.context)) {
        return;
    }
    gint priority = G_PRIORITY_DEFAULT;
    const bool ready = g_main_context_prepare(own.context, &priority) != FALSE;
    std::vector<GPollFD> fds(8);
    gint timeout = -1;
    gint count = 0;
    while ((count = g_main_context_query(own.context, priority, &timeout, fds.data(),
                                         gint(fds.size()))) > gint(fds.size())) {
        fds.resize(std::size_t(count));
    }
    fds.resize(std::size_t(count));
    g_main_context_release(own.context);

    for (const int fd : own.watched) {
        epoll_ctl(own.epoll, EPOLL_CTL_DEL, fd, nullptr);
    }
    own.watched.clear();
    for (const GPollFD& fd : fds) {
        epoll_event event{};
        event.events = ((fd.events & G_IO_IN) != 0 ? EPOLLIN : 0u) |
                       ((fd.events & G_IO_OUT) != 0 ? EPOLLOUT : 0u);
        event.data.fd = fd.fd;
        if (epoll_ctl(own.epoll, EPOLL_CTL_ADD, fd.fd, &event) == 0) {
            own.watched.push_back(fd.fd);
        }
    }
    // Ready now: the timer fires at once. A zero value would disarm it, so the least is 1 ns.
    itimerspec due{};
    if (ready) {
        due.it_value.tv_nsec = 1;
    } else if (timeout >= 0) {
        due.it_value.tv_sec = timeout / 1000;
        due.it_value.tv_nsec = (timeout % 1000) * 1000000L + 1;
    }
    timerfd_settime(own.timer, 0, &due, nullptr);
}

int EarlierTimeout(int a, int b) {
    if (a < 0) {
        return b;
    }
    if (b < 0) {
        return a;
    }
    return std::min(a, b);
}

}  // namespace

HostLoop::~HostLoop() = default;

HostLoop* HostLoop::GetCurrent() {
    return currentHostLoop;
}

HostLoop* HostLoop::SetCurrent(HostLoop* loop) {
    return currentHostLoop.exchange(loop);
}

int HostLoop::GetModelessDescriptor() {
    OwnContext& own = Own();
    FollowOwnContext(own);
    return own.epoll;
}

void HostLoop::DispatchModeless() {
    OwnContext& own = Own();
    std::uint64_t expirations = 0;
    [[maybe_unused]] const ssize_t got = read(own.timer, &expirations, sizeof expirations);
    g_main_context_iteration(own.context, FALSE);
    FollowOwnContext(own);
}

GMainContext* ModelessContext() {
    return currentHostLoop != nullptr ? Own().context : g_main_context_default();
}

void ModelessSourcesChanged() {
    if (currentHostLoop != nullptr) {
        FollowOwnContext(Own());
    }
}

bool WaitForDisplayAndHost(int displayFd, std::optional<int> timeoutMs) {
    GMainContext* context = g_main_context_default();
    // The UI thread usually owns the context already (the call came from one of its sources):
    // acquiring is then recursive, as a toolkit's own nested loop does.
    const bool glib = g_main_context_acquire(context) != FALSE;
    gint priority = G_PRIORITY_DEFAULT;
    std::vector<GPollFD> fds(8);
    gint timeout = timeoutMs.value_or(-1);
    gint glibCount = 0;
    if (glib) {
        g_main_context_prepare(context, &priority);
        gint glibTimeout = -1;
        while ((glibCount = g_main_context_query(context, priority, &glibTimeout, fds.data(),
                                                 gint(fds.size()))) > gint(fds.size())) {
            fds.resize(std::size_t(glibCount));
        }
        fds.resize(std::size_t(glibCount));
        timeout = EarlierTimeout(timeout, glibTimeout);
    } else {
        fds.clear();
    }

    HostLoop* host = currentHostLoop.load();
    std::vector<pollfd> hostFds;
    if (host != nullptr) {
        host->Prepare(hostFds, timeout);
    }
    const std::size_t hostStart = fds.size();
    for (const pollfd& fd : hostFds) {
        fds.push_back(GPollFD{fd.fd, static_cast<gushort>(fd.events), 0});
    }
    if (displayFd >= 0) {
        fds.push_back(GPollFD{displayFd, G_IO_IN, 0});
    }
    const int wake = WakeFd();
    if (wake >= 0) {
        fds.push_back(GPollFD{wake, G_IO_IN, 0});
    }

    g_poll(fds.data(), guint(fds.size()), timeout);
    if (wake >= 0 && (fds.back().revents & G_IO_IN) != 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = read(wake, &count, sizeof count);
    }

    bool dispatched = false;
    if (glib) {
        if (g_main_context_check(context, priority, fds.data(), glibCount) != FALSE) {
            g_main_context_dispatch(context);
            dispatched = true;
        }
        g_main_context_release(context);
    }
    if (host != nullptr) {
        for (std::size_t i = 0; i < hostFds.size(); ++i) {
            hostFds[i].revents = static_cast<short>(fds[hostStart + i].revents);
        }
        host->Dispatch(hostFds.data(), hostFds.size());
        dispatched = true;
    }
    return dispatched;
}

void WakeUpDisplayWait() {
    if (const int wake = WakeFd(); wake >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t put = write(wake, &one, sizeof one);
    }
    g_main_context_wakeup(g_main_context_default());
    g_main_context_wakeup(ModelessContext());
}

}  // namespace moxui::backend
