// sampleworld PROGRAM_FOLDER           writes the sample world into the folder
// sampleworld --sheet OUTPUT.png        draws every picture of the world at 1:1
// sampleworld --picture NAME OUTPUT.png writes one picture (e.g. grp\title000.png)
// sampleworld --zoom NAME X Y W H SCALE OUTPUT.png   a part of one picture, enlarged
// sampleworld --map NUMBER OUTPUT.png   a whole map with its people and doors
// sampleworld --battle TROOP OUTPUT.png   a troop facing the party
// sampleworld --road-sheet FOLDER OUTPUT.png   the frames of a road's stops in one picture
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "sampleworld.h"

int main(int argc, char** argv) {
  try {
    if (argc == 3 && std::strcmp(argv[1], "--sheet") == 0) {
      sampleworld::WriteContactSheet(argv[2]);
      return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--picture") == 0) {
      sampleworld::WriteOnePicture(argv[2], argv[3]);
      return 0;
    }
    if (argc == 9 && std::strcmp(argv[1], "--zoom") == 0) {
      sampleworld::WriteZoomedPicture(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                                      std::atoi(argv[6]), std::atoi(argv[7]), argv[8]);
      return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--map") == 0) {
      sampleworld::WriteMapPreview(std::atoi(argv[2]), argv[3]);
      return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--battle") == 0) {
      sampleworld::WriteBattlePreview(std::atoi(argv[2]), argv[3]);
      return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--road-sheet") == 0) {
      sampleworld::WriteRoadSheet(argv[2], argv[3]);
      return 0;
    }
    if (argc == 2 && argv[1][0] != '-') {
      sampleworld::WriteSampleWorld(argv[1]);
      return 0;
    }
    std::fprintf(stderr,
                 "usage: sampleworld PROGRAM_FOLDER\n"
                 "       sampleworld --sheet OUTPUT.png\n"
                 "       sampleworld --picture NAME OUTPUT.png\n"
                 "       sampleworld --zoom NAME X Y W H SCALE OUTPUT.png\n"
                 "       sampleworld --map NUMBER OUTPUT.png\n"
                 "       sampleworld --battle TROOP OUTPUT.png\n"
                 "       sampleworld --road-sheet FOLDER OUTPUT.png\n");
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sampleworld: %s\n", e.what());
    return 1;
  }
}
