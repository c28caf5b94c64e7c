// yanji-table: looks into a table file. `info FILE` prints its fields and
// record count, `dump FILE` its records as CSV (UTF-8); both take
// `--password TEXT`. See platform/store/table_tool.h.
#include <iostream>
#include <string>
#include <vector>

#include "platform/store/table_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return yj::store::RunTableTool(args, std::cout, std::cerr);
}
