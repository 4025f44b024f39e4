// The built parts of the start-up load.
#pragma once

#include <cstdint>

#include "world/MapSceneEntity.h"

// cos and sin of j pi / 128 for the 256 angle steps of a turn.
void BuildTrigTables(TrigTables& tables);
// The code points rendered into the glyph pages; returns how many (21,728).
int32_t BuildGlyphList(char16_t (&list)[kGlyphListUnits]);
// Every monster kind's record from its built-in base record.
void DeriveMonsterRecords(MapSceneEntity& world);
