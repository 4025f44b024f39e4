// The save files "save0001.dat".."save0016.dat": 65,536 bytes each, and their
// unpacked in-memory images.
#pragma once

#include <cstdint>

#include "world/records_save.h"

class MapSceneEntity;
class System;

constexpr size_t kSaveBytes = 65536;

// The saved values of the live world.
void CaptureSaveImage(const MapSceneEntity& world, const System& sys, SaveSlotImage& image);
void PackSaveImage(const SaveSlotImage& image, uint8_t (&file)[kSaveBytes]);
// Unpacks a file; values that would index past a table or a list are made safe.
void UnpackSaveImage(const uint8_t (&file)[kSaveBytes], SaveSlotImage& image);
// Keeps every count, id and quantity of an image within its table.
void SanitizeSaveImage(SaveSlotImage& image);
// A save whose party names a character that does not exist is damaged:
// the slot list shows it empty and continue ignores it.
bool SaveImageUsable(const SaveSlotImage& image);
