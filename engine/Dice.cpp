/*
 * Seeds one generator per Dice object and scales its raw draws to a range by multiplication.
 */
#include "engine/Dice.h"

#include <ctime>

#include "engine/Shell.h"

namespace {
uint32_t (*g_seed_source)() = nullptr;
}

uint32_t Dice::CurrentSeed() {
  if (g_seed_source) return g_seed_source();
  return static_cast<uint32_t>(std::time(nullptr)) + WindowProcessId + WindowThreadId;
}

void Dice::SetSeedSourceForTest(uint32_t (*source)()) { g_seed_source = source; }

Dice::Dice() : engine_(CurrentSeed()) {}

int32_t Dice::Range(int32_t low, int32_t high) {
  if (high < low) return low;
  // The 64-bit width holds n = 2^32 for the full int32_t range; for 0 to 99, x = 0x80000000 gives
  // 50.
  const uint64_t n = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
  const uint64_t x = static_cast<uint32_t>(engine_());
  return static_cast<int32_t>(low + static_cast<int64_t>((x * n) >> 32));
}
