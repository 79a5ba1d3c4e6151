#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vell::messaging {

template <typename Msg>
class Broadcaster;

// Receives the messages of every Broadcaster<Msg> it is registered with (see Broadcaster for
// the rules during delivery). The listener keeps the list of its broadcasters; that list is
// maintained from the broadcaster's side (AddListener, RemoveListener) through the private
// AddBroadcaster/RemoveBroadcaster. Destroying a listener removes it from every broadcaster,
// also in the middle of a broadcast.
//
// StopListening() mutes the listener without dropping its registrations; StartListening()
// resumes delivery. A new listener is listening.
template <typename Msg>
class Listener {
public:
    Listener() = default;
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    virtual ~Listener();

    virtual void ListenToMessage(Msg message) = 0;

    void StartListening() { listening = true; }
    void StopListening() { listening = false; }
    bool IsListening() const { return listening; }

    bool IsRegisteredWith(const Broadcaster<Msg>& broadcaster) const;
    std::size_t CountBroadcasters() const { return broadcasters.size(); }

private:
    friend class Broadcaster<Msg>;

    void AddBroadcaster(Broadcaster<Msg>* broadcaster);
    void RemoveBroadcaster(Broadcaster<Msg>* broadcaster);

    std::vector<Broadcaster<Msg>*> broadcasters;
    bool listening = true;
};

template <typename Msg>
Listener<Msg>::~Listener() {
    // Taken out first so the broadcasters' call-backs cannot change the list being walked.
    std::vector<Broadcaster<Msg>*> registeredWith;
    registeredWith.swap(broadcasters);
    for (Broadcaster<Msg>* broadcaster : registeredWith) {
        broadcaster->ForgetListener(this);
    }
}

template <typename Msg>
bool Listener<Msg>::IsRegisteredWith(const Broadcaster<Msg>& broadcaster) const {
    return std::find(broadcasters.begin(), broadcasters.end(), &broadcaster) !=
           broadcasters.end();
}

template <typename Msg>
void Listener<Msg>::AddBroadcaster(Broadcaster<Msg>* broadcaster) {
    if (std::find(broadcasters.begin(), broadcasters.end(), broadcaster) == broadcasters.end()) {
        broadcasters.push_back(broadcaster);
    }
}

template <typename Msg>
void Listener<Msg>::RemoveBroadcaster(Broadcaster<Msg>* broadcaster) {
    std::erase(broadcasters, broadcaster);
}

}  // namespace vell::messaging

#include "vell/messaging/Broadcaster.h"
