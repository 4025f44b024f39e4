// Small rules about field objects that the object code, the map events and
// the field frame share.
#pragma once

#include <cstdint>

#include "world/MapSceneEntity.h"

namespace fieldobj {

constexpr int32_t kRestProgress = 48;
constexpr int32_t kRestPaceIndex = 65;

// Direction codes.
constexpr int32_t kFaceUp = 0;
constexpr int32_t kFaceDown = 10;
constexpr int32_t kFaceLeft = 20;
constexpr int32_t kFaceUpLeft = 30;
constexpr int32_t kFaceDownLeft = 40;
constexpr int32_t kFaceRight = 50;
constexpr int32_t kFaceUpRight = 60;
constexpr int32_t kFaceDownRight = 70;

inline bool ValidObject(int32_t k) { return k >= 0 && k < kFieldObjectCount; }

// The page in use (ObjectPageIndex is always 0; any other value reads page 0).
inline ObjectPage& ActivePage(MapSceneEntity& w, int32_t k) {
  const int32_t page = w.Map.Scene.ObjectPageIndex;
  return w.FieldObjects[k].Pages[page >= 0 && page < kObjectPageCount ? page : 0];
}

// At rest: the step is complete (and, in a paced step, the pace table too).
inline bool AtRest(const FieldObject& o) {
  return o.StepProgress >= kRestProgress && (o.PacedMode != 1 || o.PaceIndex >= kRestPaceIndex);
}

// One of the eight direction codes; a code a page file could not mean reads as down.
inline int32_t KnownDirection(int32_t code) {
  return code >= 0 && code <= kFaceDownRight && code % 10 == 0 ? code : kFaceDown;
}

// The sum of n pace table entries from index on; entries past the table count 0.
inline int32_t PaceSum(const MapSceneEntity& w, int32_t index, int32_t n) {
  const int64_t end = static_cast<int64_t>(index) + n;
  int32_t sum = 0;
  for (int64_t i = index < 0 ? 0 : index; i < end && i < kPaceTableSize; ++i) sum += w.Map.Scene.PaceTable[i];
  return sum;
}

// The distance the object covers this frame at n per frame (straight: n pixels;
// paced: n pace table entries).
inline int32_t StepDistance(const MapSceneEntity& w, const FieldObject& o, int32_t n) {
  return o.PacedMode == 1 ? PaceSum(w, o.PaceIndex, n) : n;
}

}  // namespace fieldobj
