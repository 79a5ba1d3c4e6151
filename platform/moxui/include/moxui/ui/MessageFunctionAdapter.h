#pragma once

#include <boost/function.hpp>

#include "moxui/ui/MessageT.h"
#include "moxui/ui/UI_Node.h"
#include "moxui/utility/DynamicCastOrThrow.h"

namespace moxui::ui {

// Turns the toolkit's MessageT<UI_Node>* into the message type a handler wants and calls it:
//   boost::function<void(MessageT<UI_Node>*)> f =
//       MessageFunctionAdapter<controls::UI_ControlChangedMessage>(boost::bind(...));
// A null message or one of another class throws the invalid-type-conversion error
// (utility::DynamicCastOrThrow) instead of calling the handler.
template <typename Message>
class MessageFunctionAdapter {
public:
    explicit MessageFunctionAdapter(boost::function<void(Message*)> handler)
        : function(std::move(handler)) {}

    void operator()(MessageT<UI_Node>* message) const {
        function(utility::DynamicCastOrThrow<Message>(message));
    }

private:
    boost::function<void(Message*)> function;
};

}  // namespace moxui::ui
