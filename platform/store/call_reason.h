// The system's reason for a failure of the store calls one routine makes,
// told apart from the reason an older failure left on the thread.
//
// A routine that must know whether the disk or the system refused a call
// it just made (a read it then says as the disk's refusal, not as damage;
// a deletion named with why it failed) makes a CallReason before the call
// and asks it after: it answers only what a call made since noted, never
// the reason of an older failure the thread got over. The older reason is
// put back when the CallReason goes and no call in between failed with
// one, so a routine around it still finds its own.
#pragma once

#include <string>

namespace yj::store {

class CallReason {
 public:
  CallReason();
  ~CallReason();
  CallReason(const CallReason&) = delete;
  CallReason& operator=(const CallReason&) = delete;

  // The system's reason ("磁盘读写错误") noted by the last store call since
  // this was made that failed with one; "" when none did.
  const std::string& Noted() const;

 private:
  std::string m_older;
};

}  // namespace yj::store
