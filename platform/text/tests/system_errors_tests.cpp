// System error codes read in the program's language.
#include "platform/text/system_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace yj::text {
namespace {

TEST(SystemErrorTexts, CommonErrorsAreChineseAndUnknownOnesNamedByNumber) {
  struct Case {
    int error;
    const char* text;
  };
  const Case cases[] = {{ENOSPC, "磁盘空间不足"}, {EROFS, "磁盘是只读的"},      {ECONNREFUSED, "连接被拒绝"},
                        {EACCES, "没有访问权限"}, {ENOENT, "文件或目录不存在"}, {0, "系统没有说明原因"},
                        {99999, "系统错误 99999"}};
  for (const Case& c : cases) EXPECT_EQ(SystemErrorText(c.error), c.text) << c.error;
  // No errno below 134 (Linux's last) reads as the C library's English.
  for (int e = 0; e < 134; ++e) {
    const std::string said = SystemErrorText(e);
    EXPECT_NE(said, std::strerror(e)) << e;
    for (unsigned char ch : said.substr(0, 2)) EXPECT_GE(ch, 0x80u) << e << ": " << said;
  }
}

}  // namespace
}  // namespace yj::text
