// The PNG loader: one picture file into the 512 x 512 texture of one slot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CDx_Gr.h"

class Game;

// Decodes a PNG file into a 512 x 512 picture bitmap: palette pictures of bit
// depth 1 to 8 as indices with their palette, 8-bit RGB pictures as
// blue-green-red pixels. A picture shorter than 512 rows sits at the bottom;
// rows and columns past 512 are cut. False with the reason shown to the
// player when the file is missing, refused or damaged.
bool DecodePngPicture(std::u16string_view path, PictureDib& dib, std::u16string& reason);

// A picture decoded and converted into the texels of its 512 x 512 texture,
// or the reason it could not be read. Decoding touches nothing but the file
// and the result, so pictures can be decoded on several threads at once.
struct DecodedPicture {
  bool read = false;
  std::vector<uint16_t> texels;  // empty when the converter refused the bitmap
  std::u16string reason;
};
void DecodePictureTexels(std::u16string_view path, DecodedPicture& picture);

class CLoadTex {
 public:
  explicit CLoadTex(Game* game);
  explicit CLoadTex(CDx_Gr* gr) : gr_(gr) {}
  virtual ~CLoadTex() = default;

  // True when the picture was read and handed to the texture converter;
  // false after the message box "<path> <reason>".
  bool LoadPng(int32_t slot, std::u16string_view path);
  // The second half of LoadPng for a picture decoded beforehand: the texture,
  // or the message box; the same result.
  bool PlaceDecoded(int32_t slot, std::u16string_view path, const DecodedPicture& picture);

 private:
  CDx_Gr* gr_;
};
