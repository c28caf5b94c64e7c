// The followers of the operator's and the unit's names. See operator_renames.h.
#include "shell/session/operator_renames.h"

#include "platform/text/hook_list.h"

namespace yj::shell {

namespace {

// Every follower's hook, each ended with its follower. A follower's window
// may close another window (and its follower) while showing the new name:
// that one is no longer told.
RenameAnnouncements& OperatorFollowers() {
  static RenameAnnouncements followers;
  return followers;
}

RenameAnnouncements& UnitFollowers() {
  static RenameAnnouncements followers;
  return followers;
}

void Announce(RenameAnnouncements& followers, std::string_view oldName, std::string_view newName) {
  if (oldName.empty() || oldName == newName) return;
  followers.Notify(std::string(oldName), std::string(newName));
}

}  // namespace

FollowRenames::FollowRenames(RenameAnnouncements& announcements, std::string& name, Followed followed)
    : m_name(name), m_followed(std::move(followed)) {
  m_hook = announcements.Add([this](const std::string& from, const std::string& to) {
    if (m_name != from) return;
    m_name = to;
    if (m_followed) m_followed(from, to);
  });
}

FollowRenames::~FollowRenames() = default;

FollowOperatorRenames::FollowOperatorRenames(std::string& name, Followed followed)
    : FollowRenames(OperatorFollowers(), name, std::move(followed)) {}

FollowUnitRenames::FollowUnitRenames(std::string& name, Followed followed)
    : FollowRenames(UnitFollowers(), name, std::move(followed)) {}

void AnnounceOperatorRenamed(std::string_view oldName, std::string_view newName) {
  Announce(OperatorFollowers(), oldName, newName);
}

void AnnounceUnitRenamed(std::string_view oldName, std::string_view newName) {
  Announce(UnitFollowers(), oldName, newName);
}

}  // namespace yj::shell
