// The sixteen save slots as the title's load grid and the field menu's save
// page show them: slot i is "save0001.dat" + i in the program folder, in
// column i mod 2 and row i div 2 of the grid.
#pragma once

#include <cstdint>
#include <string>

class System;
struct SaveSlotImage;

// The save file of slot 0..15.
std::u16string SaveSlotPath(const System& sys, int32_t slot);

// A slot's play time as the grid shows it: "%4d:%2d:%2d" (ten characters) of
// the unsigned 64-bit frame counter at 60 frames a second, 9999:59:59 at most.
std::string SaveSlotPlayTime(uint32_t low, uint32_t high);

// Whether a read slot image shows a game: a damaged party makes the slot empty.
bool SaveSlotShowsGame(const SaveSlotImage& image);
