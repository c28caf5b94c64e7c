// The follower of table saves. See follow_table_saves.h.
#include "shell/windows/follow_table_saves.h"

#include <algorithm>

#include "platform/win/message_loop.h"
#include "shell/session/table_saves.h"

namespace yj::shell {

FollowTableSaves::FollowTableSaves(Tables tables, std::function<void()> followed)
    : m_state(std::make_shared<State>(State{std::move(tables), std::move(followed)})) {
  // The hook holds only a weak pointer, so a save announced after the follower is destroyed finds
  // no state and does nothing.
  m_hook = TableSaveFollowers().Add([state = std::weak_ptr<State>(m_state)](const std::vector<std::string>& saved) {
    const std::shared_ptr<State> s = state.lock();
    // While a task is already posted, further announcements are ignored, so several saves cause
    // one run.
    if (!s || s->posted) return;
    const std::vector<std::string> read = s->tables();
    if (std::none_of(saved.begin(), saved.end(),
                     [&](const std::string& path) { return std::find(read.begin(), read.end(), path) != read.end(); }))
      return;
    s->posted = true;
    win::PostTask([state] {
      if (const std::shared_ptr<State> s = state.lock()) {
        // The flag is cleared before followed() runs, so a save announced during that work posts
        // the work again.
        s->posted = false;
        s->followed();
      }
    });
  });
}

FollowTableSaves::~FollowTableSaves() = default;

}  // namespace yj::shell
