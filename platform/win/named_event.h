// Named events: the one-instance guard of the program.
//
// CreateNamedEvent makes (or opens) an event of a name; OpenNamedEvent finds
// it while any process holds a handle to it; it is gone when every handle is
// closed or its processes have ended (also when they died). Across processes
// this is a lock file in the user's runtime folder ($XDG_RUNTIME_DIR, else a
// private folder under /tmp) held with flock: the kernel drops the lock of a
// process that dies, so a crashed program never blocks the next start.
#pragma once

#include <string_view>

namespace yj::win {

using EventHandle = int;  // 0 = none

struct CreatedEvent {
  EventHandle handle = 0;      // 0 when the event could not be made
  bool alreadyExisted = false; // another handle (this or another process) had it
};
CreatedEvent CreateNamedEvent(std::string_view name);
// 0 when no process holds an event of that name.
EventHandle OpenNamedEvent(std::string_view name);
bool CloseNamedEvent(EventHandle handle);

}  // namespace yj::win
