// The followers of the operator's name. See operator_renames.h.
#include "shell/session/operator_renames.h"

#include "platform/text/hook_list.h"

namespace yj::shell {

namespace {

// Every follower's hook, each ended with its follower. A follower's window
// may close another window (and its follower) while showing the new name:
// that one is no longer told.
HookList<void(const std::string& from, const std::string& to)>& Followers() {
  static HookList<void(const std::string&, const std::string&)> followers;
  return followers;
}

}  // namespace

FollowOperatorRenames::FollowOperatorRenames(std::string& name, Followed followed)
    : m_name(name), m_followed(std::move(followed)) {
  m_hook = Followers().Add([this](const std::string& from, const std::string& to) {
    if (m_name != from) return;
    m_name = to;
    if (m_followed) m_followed(from, to);
  });
}

FollowOperatorRenames::~FollowOperatorRenames() = default;

void AnnounceOperatorRenamed(std::string_view oldName, std::string_view newName) {
  if (oldName.empty() || oldName == newName) return;
  Followers().Notify(std::string(oldName), std::string(newName));
}

}  // namespace yj::shell
