/*
 * Runs one Shell with default options and returns its exit code.
 */
#include "engine/Shell.h"

int main() {
  Shell shell(ShellOptions{});
  return shell.Run();
}
