// The PNG loader: one picture file into the 512 x 512 texture of one slot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/CDx_Gr.h"

class Game;

// Decodes a PNG file into a 512 x 512 picture bitmap: palette pictures of bit
// depth 1 to 8 as indices with their palette, 8-bit RGB pictures as
// blue-green-red pixels. A picture shorter than 512 rows sits at the bottom;
// rows and columns past 512 are cut. False with the reason shown to the
// player when the file is missing, refused or damaged.
bool DecodePngPicture(std::u16string_view path, PictureDib& dib, std::u16string& reason);

class CLoadTex {
 public:
  explicit CLoadTex(Game* game);
  explicit CLoadTex(CDx_Gr* gr) : gr_(gr) {}
  virtual ~CLoadTex() = default;

  // True when the picture was read and handed to the texture converter;
  // false after the message box "<path> <reason>".
  bool LoadPng(int32_t slot, std::u16string_view path);

 private:
  CDx_Gr* gr_;
};
