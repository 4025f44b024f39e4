// Dice: every routine that rolls builds a fresh 32-bit Mersenne Twister seeded
// with the time in seconds plus the process id plus the window thread's id,
// so calls within the same second draw the same numbers.
#pragma once

#include <cstdint>
#include <random>

class Dice {
 public:
  Dice();

  // A uniform integer from the closed range [low, high]. One 32-bit draw x is
  // mapped to low + floor(x * n / 2^32) with n = high - low + 1, so every
  // library gives the same numbers. An empty range (high < low) gives low and
  // draws nothing.
  int32_t Range(int32_t low, int32_t high);
  // A percentage succeeds when a roll of 0 to 99 is below it.
  bool Percent(int32_t chance) { return Range(0, 99) < chance; }

  // The seed every new generator gets now.
  static uint32_t CurrentSeed();
  // Tests fix the seed; null gives the time-based seed back.
  static void SetSeedSourceForTest(uint32_t (*source)());

 private:
  std::mt19937 engine_;
};
