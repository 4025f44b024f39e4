// The sample world generator: everything the game reads from its program
// folder, made from the tables, maps and drawing code of this folder.
#pragma once

#include <filesystem>
#include <string>

namespace sampleworld {

// Writes "dir.txt", "Game.ini" (only when there is none) and the whole data
// folder into the program folder. Throws std::runtime_error on failure.
void WriteSampleWorld(const std::filesystem::path& program_folder);

// A PNG with every picture of the world side by side at 1:1, labelled.
void WriteContactSheet(const std::filesystem::path& output);

// One picture by its list name, as a PNG.
void WriteOnePicture(const std::string& name, const std::filesystem::path& output);
// A rectangle of one picture enlarged, for looking at the pixels closely.
void WriteZoomedPicture(const std::string& name, int x, int y, int w, int h, int scale,
                        const std::filesystem::path& output);

// The frames of a road's stops (the PNGs of a folder, by name) at a quarter
// of their size, labelled, in one PNG.
void WriteRoadSheet(const std::filesystem::path& folder, const std::filesystem::path& output);

// A map drawn whole at the tile sheets' own size, people and doors included.
void WriteMapPreview(int number, const std::filesystem::path& output);

// A battle of the given troop as it stands before the first command, at a
// third of the canvas size.
void WriteBattlePreview(int troop, const std::filesystem::path& output);

}  // namespace sampleworld
