#pragma once

namespace moxui::ui {

// A message from a sender of type T; the toolkit's controls send MessageT<UI_Node>
// subclasses (UI_ControlChangedMessage). The sender is not owned and is valid only while the
// message is delivered.
template <typename T>
class MessageT {
public:
    explicit MessageT(T* messageSender) : sender(messageSender) {}
    virtual ~MessageT() = default;

    T* GetSender() const { return sender; }

private:
    T* sender;  // not owned
};

}  // namespace moxui::ui
