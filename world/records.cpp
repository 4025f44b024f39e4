/*
 * Maps magic target kinds to menu modes and builds the experience table.
 */
#include "world/records.h"

int32_t MagicTargetMode(int32_t targetKind) {
  switch (targetKind) {
    case 2: case 4: case 6: case 10: return 2;
    case 3: case 5: case 8: case 11: return 3;
    case 9: case 13: return 0;
    case 14: return 4;
    default: return 1;  // 7, 12 and every other kind
  }
}

void FillExpTable(ExpTable& table) {
  int32_t total = 0;
  for (int32_t level = 0; level < kLevelTableSize; ++level) {
    table.LevelExp[level] = 2 * level * level;
    // Stored before this level's share is added, so the totals run 0, 0, 2, 10, 28.
    table.TotalExp[level] = total;
    total += table.LevelExp[level];
  }
}
