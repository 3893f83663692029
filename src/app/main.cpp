#include <cstdio>

int main() {
  std::puts("poptoy");
  return 0;
}
