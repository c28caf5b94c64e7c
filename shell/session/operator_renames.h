// Renames of the operator logged in, and of the unit logged in, told to the
// windows already open.
//
// A module window keeps its own copy of the operator's name, taken from the
// login context when it opened, and stamps it on what it writes (制单 of a
// wage voucher, 制单人 of a document and its voucher). When the operators
// and permissions window renames the operator logged in, its launcher
// announces the rename here, and every name followed by a live
// FollowOperatorRenames that equals the old name takes the new one, so the
// window goes on writing under the name pswd.edb now holds. A name that is
// not the old one is left alone: a window never takes a rename that is not
// its operator's.
//
// The unit's name goes the same way: a window keeps the organisation it
// shows and prints after "核算单位：" (books.organizationName). When
// 设置核算单位 renames the unit logged in, the session reads it again
// (ReloadLoginUnit) and announces it, and every name followed by a live
// FollowUnitRenames that equals the old one takes the new one, so no window
// left open prints the unit under a name hsdw.edb no longer holds.
//
// Announcements run on the user-interface thread. A follower registers when
// it is made and leaves when it is destroyed; it is neither copied nor
// moved, so it lives as a member of its window, declared after the name it
// follows.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/text/hook_list.h"

namespace yj::shell {

// The operator logged in as `oldName` is called `newName` from now on: every
// followed name equal to `oldName` becomes `newName`, then its follower's
// `followed` runs. Nothing happens when the names are equal or `oldName` is
// empty.
void AnnounceOperatorRenamed(std::string_view oldName, std::string_view newName);
// The unit logged in, shown as `oldName`, is called `newName` from now on;
// as AnnounceOperatorRenamed, for the names followed by FollowUnitRenames.
void AnnounceUnitRenamed(std::string_view oldName, std::string_view newName);

using RenameAnnouncements = HookList<void(const std::string& from, const std::string& to)>;

// A name that takes the renames of one list of announcements.
class FollowRenames {
 public:
  // Runs after the followed name took a rename, with the old and new names
  // (to show the new name where the window showed the old one).
  using Followed = std::function<void(const std::string& oldName, const std::string& newName)>;

  FollowRenames(const FollowRenames&) = delete;
  FollowRenames& operator=(const FollowRenames&) = delete;

 protected:
  FollowRenames(RenameAnnouncements& announcements, std::string& name, Followed followed);
  ~FollowRenames();

 private:
  std::string& m_name;
  Followed m_followed;
  HookHandle m_hook;  // its hook on the announcements, ended with it
};

class FollowOperatorRenames : public FollowRenames {
 public:
  explicit FollowOperatorRenames(std::string& name, Followed followed = {});
};

class FollowUnitRenames : public FollowRenames {
 public:
  explicit FollowUnitRenames(std::string& name, Followed followed = {});
};

}  // namespace yj::shell
