// Character progression (derived statistics, level from experience, magic
// learning) and the inventory operations the menus, the shop and the battle share.
#pragma once

#include <cstdint>

class MapSceneEntity;
struct Inventory;

// Experience still needed for the next level; 0 at level 99 or above (there
// is no next level), and levels outside the table count as its nearest end.
int32_t ExpToNext(const MapSceneEntity& world, int32_t character);

// Raises the level to the highest whose total the experience reaches; never lowers it, at least 1.
void ApplyLevelFromExp(MapSceneEntity& world, int32_t character);
// Power, Speed, Vitality, Magic and the three maxima from level and growths.
void UpdateLevelStats(MapSceneEntity& world, int32_t character);
// Every statistic derived from level, growths and equipment.
void DeriveCharacterStats(MapSceneEntity& world, int32_t character);
// Grants the learning entries the character's level has reached, in table order.
void LearnMagicPass(MapSceneEntity& world, int32_t character);

void SortInventory(Inventory& inventory);
void AddOneItem(Inventory& inventory, int32_t item);
void CompactInventory(Inventory& inventory);
