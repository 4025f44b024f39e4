// Small reads of the world state that the field's unit and scenario tests share.
#pragma once

#include <cstdint>

#include "world/records.h"

namespace field_testing {

// How many of an item the party carries (0 when none).
inline int32_t ItemQuantity(const Inventory& inv, int32_t item) {
  for (int32_t i = 0; i < inv.EntryCount && i < kInventoryCapacity; ++i) {
    if (inv.Entries[i].ItemId == item) return inv.Quantity[i];
  }
  return 0;
}

}  // namespace field_testing
