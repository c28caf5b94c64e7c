// The program: until the main window stands, it reports what it is and where
// its program folder lies.
#include <cstdio>
#include <cstring>

#include "platform/fs/fs.h"
#include "platform/text/gbk.h"

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--render") == 0 && std::strcmp(argv[2], "list") == 0) {
    return 0;  // no window can be rendered yet
  }
  std::printf("yanji 8.63.0.0\nprogram folder: %s\n",
              yj::text::GbkToUtf8(yj::fs::ProgramFolder()).c_str());
  return 0;
}
