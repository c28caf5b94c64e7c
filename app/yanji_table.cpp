// yanji-table: looks into a table file (info, dump). Filled in with the store.
#include <cstdio>

int main() {
  std::fprintf(stderr, "usage: yanji-table info|dump FILE [--password TEXT]\n");
  return 2;
}
