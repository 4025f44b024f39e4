// The shop: buying one or ten of a good (ten cost the price of nine) and
// selling one or all of an inventory entry at half price. Its routines are
// CMenuIcDX operations (field/CMenuIcDX.h): while ShopOpen is set the field
// frame calls UpdateShopInput (the windows and cursors) and then UpdateShop
// (the inventory sort, a confirmed deal and the drawing) every frame.
#pragma once

#include <cstdint>

class CMenuIcDX;
class MapSceneEntity;
struct ItemRecord;

// The shop's latches (pulse direction, key-repeat phases) back to their start.
void ResetShopStatics();

namespace shop {

// What the shop's windows show this frame.
struct ShopView {
  bool buying;               // ModeCursor 0
  int32_t good;              // the good under the buying cursor, -1 when there is none
  int32_t held_entry;        // the inventory entry holding the good, or -1
  int32_t entry;             // the inventory entry under the selling cursor
  const ItemRecord* sold;    // its record (the empty record past the live entries)
  bool capped;               // buying would pass 99 or find no room for a new entry
  bool affordable;           // the gold covers the price of the quantity chosen
  int64_t price;             // the price shown in the confirmation
};

void DrawShop(CMenuIcDX& menu, const MapSceneEntity& w, const ShopView& view);

}  // namespace shop
