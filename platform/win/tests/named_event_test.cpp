// The one-instance guard across processes: a second process sees the event
// while the first lives, and no longer once the first has died (killed, not
// closed). The child is this test program, run with one test selected.
#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/win/named_event.h"

namespace yj::win {
namespace {

std::string UniqueName() { return "砚霁测试事件-" + std::to_string(::getpid()); }

TEST(NamedEvent, SecondHandleInThisProcessSeesTheFirst) {
  const std::string name = UniqueName() + "-local";
  EXPECT_EQ(OpenNamedEvent(name), 0);
  CreatedEvent first = CreateNamedEvent(name);
  ASSERT_NE(first.handle, 0);
  EXPECT_FALSE(first.alreadyExisted);
  CreatedEvent second = CreateNamedEvent(name);
  EXPECT_TRUE(second.alreadyExisted);
  EventHandle opened = OpenNamedEvent(name);
  EXPECT_NE(opened, 0);
  CloseNamedEvent(first.handle);
  CloseNamedEvent(second.handle);
  EventHandle probe = OpenNamedEvent(name);
  EXPECT_NE(probe, 0) << "still held by the opened handle";
  CloseNamedEvent(probe);
  CloseNamedEvent(opened);
  EXPECT_EQ(OpenNamedEvent(name), 0);
}

// The other process of the test below is this test program run again with
// YANJI_EVENT_CHILD set: before any test runs it takes the event, reports,
// and waits for a line on stdin (or for being killed).
const bool g_childRan = [] {
  const char* name = std::getenv("YANJI_EVENT_CHILD");
  if (!name) return false;
  CreatedEvent created = CreateNamedEvent(name);
  std::cout << (created.handle ? (created.alreadyExisted ? "existed" : "created") : "failed") << std::endl;
  std::string line;
  std::getline(std::cin, line);
  std::_Exit(0);
}();

TEST(NamedEvent, LiveAcrossProcessesUntilTheOwnerDies) {
  // ASCII: the name travels through the environment.
  const std::string name = "yanji-test-event-" + std::to_string(::getpid());
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("YANJI_EVENT_CHILD", QString::fromStdString(name));
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {});
  ASSERT_TRUE(child.waitForStarted());
  // Wait for the child's report (the wait ends on output, it is no sleep).
  std::string out;
  auto reported = [&] {
    return out.find("created") != std::string::npos || out.find("existed") != std::string::npos ||
           out.find("failed") != std::string::npos;
  };
  while (!reported() && child.waitForReadyRead(30000)) out += child.readAllStandardOutput().toStdString();
  ASSERT_NE(out.find("created"), std::string::npos) << out;

  EventHandle seen = OpenNamedEvent(name);
  EXPECT_NE(seen, 0);
  CloseNamedEvent(seen);
  CreatedEvent mine = CreateNamedEvent(name);
  EXPECT_TRUE(mine.alreadyExisted);
  CloseNamedEvent(mine.handle);

  child.kill();  // dies without closing anything
  ASSERT_TRUE(child.waitForFinished(30000));
  EXPECT_EQ(OpenNamedEvent(name), 0);
  CreatedEvent after = CreateNamedEvent(name);
  EXPECT_FALSE(after.alreadyExisted);
  CloseNamedEvent(after.handle);
}

}  // namespace
}  // namespace yj::win
