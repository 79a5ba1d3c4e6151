// The library carries the one instance of the messaging templates that its callers share: the
// broadcaster and listener of selection-change messages.
#include "vell/messaging/Broadcaster.h"
#include "vell/messaging/Listener.h"
#include "vell/selection/SelectionChangeMessage.h"

namespace vell::messaging {

template class Broadcaster<const selection::SelectionChangeMessage&>;
template class Listener<const selection::SelectionChangeMessage&>;

}  // namespace vell::messaging
