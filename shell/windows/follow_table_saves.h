// A window's figures worked out from tables, following the saves other
// windows make of them (shell/session/table_saves.h).
//
// The window names the tables its figures come from now (the paths as
// their routines build them) and how it works them out again. When a save
// announces one of them, the follower posts that work to the message queue:
// it runs once the save that announced is over (its change set committed
// or put back), never inside another window's save, and once for several
// announcements before it runs. A follower is a member of its window and
// ends with it: work posted and not run yet is dropped.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/hook_list.h"

namespace yj::shell {

class FollowTableSaves {
 public:
  using Tables = std::function<std::vector<std::string>()>;
  FollowTableSaves(Tables tables, std::function<void()> followed);
  FollowTableSaves(const FollowTableSaves&) = delete;
  FollowTableSaves& operator=(const FollowTableSaves&) = delete;
  ~FollowTableSaves();

 private:
  struct State {
    Tables tables;
    std::function<void()> followed;
    bool posted = false;
  };
  std::shared_ptr<State> m_state;
  HookHandle m_hook;
};

}  // namespace yj::shell
