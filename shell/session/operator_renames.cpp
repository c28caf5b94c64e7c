// The followers of the operator's name. See operator_renames.h.
#include "shell/session/operator_renames.h"

#include <algorithm>
#include <vector>

namespace yj::shell {

namespace {

std::vector<FollowOperatorRenames*>& Followers() {
  static std::vector<FollowOperatorRenames*> followers;
  return followers;
}

bool Following(const FollowOperatorRenames* follower) {
  return std::find(Followers().begin(), Followers().end(), follower) != Followers().end();
}

}  // namespace

FollowOperatorRenames::FollowOperatorRenames(std::string& name, Followed followed)
    : m_name(name), m_followed(std::move(followed)) {
  Followers().push_back(this);
}

FollowOperatorRenames::~FollowOperatorRenames() { std::erase(Followers(), this); }

void AnnounceOperatorRenamed(std::string_view oldName, std::string_view newName) {
  if (oldName.empty() || oldName == newName) return;
  const std::string from(oldName), to(newName);
  // A follower's window may close another window (and its follower) while
  // showing the new name: each is told only while it still follows.
  const std::vector<FollowOperatorRenames*> told = Followers();
  for (FollowOperatorRenames* follower : told) {
    if (!Following(follower) || follower->m_name != from) continue;
    follower->m_name = to;
    if (follower->m_followed) follower->m_followed(from, to);
  }
}

}  // namespace yj::shell
