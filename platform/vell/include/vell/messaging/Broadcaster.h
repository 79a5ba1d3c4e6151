#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vell::messaging {

template <typename Msg>
class Listener;

// Sends messages of type Msg to the listeners registered with it.
//
// Both sides keep their registrations: the broadcaster lists its listeners and each listener
// lists its broadcasters, and destroying either side detaches it from the other. Neither owns
// the other.
//
// Rules while a broadcast is being delivered (listeners are called in the order they were
// added):
// - A listener added during a broadcast does not hear that broadcast; it hears the next one.
// - A listener removed (or destroyed) during a broadcast before its turn is not called; one
//   removed after its turn has no further effect on that broadcast.
// - A listener may broadcast again from inside ListenToMessage; the nested broadcast reaches
//   the listeners registered at that moment and then the outer broadcast continues.
// - The broadcaster itself may be destroyed by a listener; delivery then stops at once and
//   BroadcastMessage returns without touching the destroyed object.
// - A listener that is registered twice is called once: AddListener ignores repeats.
// - A listener that has StopListening() is skipped but stays registered.
template <typename Msg>
class Broadcaster {
public:
    Broadcaster() = default;
    Broadcaster(const Broadcaster&) = delete;
    Broadcaster& operator=(const Broadcaster&) = delete;
    ~Broadcaster();

    void AddListener(Listener<Msg>* listener);
    void RemoveListener(Listener<Msg>* listener);
    bool HasListener(const Listener<Msg>* listener) const;
    std::size_t CountListeners() const;

    void BroadcastMessage(Msg message);

private:
    friend class Listener<Msg>;

    // One frame per broadcast in progress, innermost first, so the destructor can tell every
    // running delivery loop that the broadcaster is gone.
    struct DeliveryFrame {
        bool destroyed = false;
        DeliveryFrame* outer = nullptr;
    };

    // Called by a listener that is going away: drops it without calling it back.
    void ForgetListener(Listener<Msg>* listener);
    void CompactIfIdle();

    // Slots of removed listeners are nulled during a broadcast and compacted afterwards, so the
    // indexes that running loops hold stay valid.
    std::vector<Listener<Msg>*> listeners;
    DeliveryFrame* innermostFrame = nullptr;
};

template <typename Msg>
Broadcaster<Msg>::~Broadcaster() {
    for (DeliveryFrame* frame = innermostFrame; frame != nullptr; frame = frame->outer) {
        frame->destroyed = true;
    }
    for (Listener<Msg>* listener : listeners) {
        if (listener != nullptr) {
            listener->RemoveBroadcaster(this);
        }
    }
}

template <typename Msg>
void Broadcaster<Msg>::AddListener(Listener<Msg>* listener) {
    if (listener == nullptr || HasListener(listener)) {
        return;
    }
    listeners.push_back(listener);
    listener->AddBroadcaster(this);
}

template <typename Msg>
void Broadcaster<Msg>::RemoveListener(Listener<Msg>* listener) {
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (listener == nullptr || found == listeners.end()) {
        return;
    }
    ForgetListener(listener);
    listener->RemoveBroadcaster(this);
}

template <typename Msg>
bool Broadcaster<Msg>::HasListener(const Listener<Msg>* listener) const {
    return listener != nullptr &&
           std::find(listeners.begin(), listeners.end(), listener) != listeners.end();
}

template <typename Msg>
std::size_t Broadcaster<Msg>::CountListeners() const {
    return static_cast<std::size_t>(
        std::count_if(listeners.begin(), listeners.end(), [](auto* l) { return l != nullptr; }));
}

template <typename Msg>
void Broadcaster<Msg>::BroadcastMessage(Msg message) {
    // The guard pops the frame also when a listener throws, unless the broadcaster is gone.
    struct FrameGuard {
        Broadcaster* owner;
        DeliveryFrame frame;
        ~FrameGuard() {
            if (!frame.destroyed) {
                owner->innermostFrame = frame.outer;
                owner->CompactIfIdle();
            }
        }
    } guard{this, {false, innermostFrame}};
    innermostFrame = &guard.frame;
    const std::size_t count = listeners.size();
    for (std::size_t i = 0; i < count && !guard.frame.destroyed; ++i) {
        Listener<Msg>* listener = listeners[i];
        if (listener != nullptr && listener->IsListening()) {
            listener->ListenToMessage(message);
        }
    }
}

template <typename Msg>
void Broadcaster<Msg>::ForgetListener(Listener<Msg>* listener) {
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found == listeners.end()) {
        return;
    }
    if (innermostFrame != nullptr) {
        *found = nullptr;
    } else {
        listeners.erase(found);
    }
}

template <typename Msg>
void Broadcaster<Msg>::CompactIfIdle() {
    if (innermostFrame == nullptr) {
        std::erase(listeners, nullptr);
    }
}

}  // namespace vell::messaging

// Listener's members call into Broadcaster and the reverse; each header pulls in the other so
// that either one alone gives both complete templates.
#include "vell/messaging/Listener.h"
