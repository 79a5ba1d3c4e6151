// The library carries the one instance of the messaging templates that its callers share: the
// broadcasters and listeners of selection-change and tree-change messages.
#include "vell/hierarchyview/TreeChangeMessage.h"
#include "vell/messaging/Broadcaster.h"
#include "vell/messaging/Listener.h"
#include "vell/selection/SelectionChangeMessage.h"

namespace vell::messaging {

template class Broadcaster<const selection::SelectionChangeMessage&>;
template class Listener<const selection::SelectionChangeMessage&>;
template class Broadcaster<const hierarchyview::TreeChangeMessage&>;
template class Listener<const hierarchyview::TreeChangeMessage&>;

}  // namespace vell::messaging
