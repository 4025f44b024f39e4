/*
 * Reads a PNG file with libpng into a 512 x 512 bottom-up bitmap, converts that to 16-bit texels
 * and makes them the texture of a slot. DecodePictureTexels does the file and conversion work
 * without touching CDx_Gr and leaves the texels, or the reason for failing, in a DecodedPicture.
 * PlaceDecoded then creates the texture or shows the reason in a message box. LoadPng runs the two
 * in turn.
 */
#include "engine/CLoadTex.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/utf.h"
#include "world/Game.h"

namespace {

constexpr int32_t kPictureSize = 512;
// Pictures beyond this are refused before any row is allocated.
constexpr png_uint_32 kLargestPicture = 4096;

enum class PngOutcome { Read, Damaged, TooManyColours, UnsupportedType };

// The state of one read, held by the caller of ReadPng so that it outlives a long jump out of
// libpng. The row pointers lead into pixels, and palette leads into memory that info owns, so it
// is gone once the read structure is destroyed.
struct PngRead {
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  char error[200] = {};
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, colour_type = 0;
  png_colorp palette = nullptr;
  int palette_entries = 0;
  size_t row_bytes = 0;
  std::vector<uint8_t> pixels;  // every picture row, row_bytes each
  std::vector<png_bytep> rows;
};

// An error handler must not return to libpng, so this one keeps the message, cut to 199
// characters, and jumps to the setjmp in ReadPng.
void OnPngError(png_structp png, png_const_charp message) {
  auto* r = static_cast<PngRead*>(png_get_error_ptr(png));
  std::snprintf(r->error, sizeof r->error, "%s", message ? message : "");
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// The whole libpng read. libpng reports its errors by a long jump back here,
// so this function keeps no objects of its own that need destroying.
PngOutcome ReadPng(PngRead& r) {
  if (setjmp(png_jmpbuf(r.png))) return PngOutcome::Damaged;
  png_init_io(r.png, r.file);
  png_set_user_limits(r.png, kLargestPicture, kLargestPicture);
  png_read_info(r.png, r.info);
  png_get_IHDR(r.png, r.info, &r.width, &r.height, &r.bit_depth, &r.colour_type, nullptr, nullptr, nullptr);
  if (r.bit_depth > 8) return PngOutcome::TooManyColours;
  // Pixels of 1, 2 or 4 bits are spread to a byte each, because the 8-bit bitmap holds one palette
  // index per byte.
  if (r.bit_depth < 8) png_set_packing(r.png);
  if (r.colour_type == PNG_COLOR_TYPE_PALETTE) {
    if (!png_get_PLTE(r.png, r.info, &r.palette, &r.palette_entries)) r.palette_entries = 0;
  } else if (r.colour_type != PNG_COLOR_TYPE_RGB) {
    return PngOutcome::UnsupportedType;
  }
  png_set_interlace_handling(r.png);
  // Has to follow the packing request and precede png_get_rowbytes, which would otherwise give the
  // packed row size.
  png_read_update_info(r.png, r.info);
  r.row_bytes = png_get_rowbytes(r.png, r.info);
  r.pixels.assign(r.row_bytes * r.height, 0);
  r.rows.resize(r.height);
  for (png_uint_32 y = 0; y < r.height; ++y) r.rows[y] = r.pixels.data() + r.row_bytes * y;
  png_read_image(r.png, r.rows.data());
  png_read_end(r.png, nullptr);
  return PngOutcome::Read;
}

// Places the picture's top-left 512 x 512 at the bottom of the bitmap.
void PlaceRows(const PngRead& r, PictureDib& dib) {
  const bool rgb = r.colour_type == PNG_COLOR_TYPE_RGB;
  dib.Width = dib.Height = kPictureSize;
  dib.BitsPerPixel = rgb ? 24 : 8;
  // Stride reads Width and BitsPerPixel, so both are set first: a row is 1536 bytes at 24 bits and
  // 512 at 8.
  dib.Bits.assign(static_cast<size_t>(dib.Stride()) * kPictureSize, 0);
  std::memset(dib.ColourTable, 0, sizeof dib.ColourTable);
  for (int i = 0; i < std::min(r.palette_entries, 256); ++i) {
    dib.ColourTable[i][0] = r.palette[i].blue;
    dib.ColourTable[i][1] = r.palette[i].green;
    dib.ColourTable[i][2] = r.palette[i].red;
  }
  const int32_t w = static_cast<int32_t>(std::min<png_uint_32>(r.width, kPictureSize));
  const int32_t h = static_cast<int32_t>(std::min<png_uint_32>(r.height, kPictureSize));
  const size_t pixel_bytes = rgb ? 3 : 1;
  const size_t copy = std::min(static_cast<size_t>(w) * pixel_bytes, r.row_bytes);
  for (int32_t i = 0; i < h; ++i) {
    const uint8_t* src = r.rows[static_cast<size_t>(i)];
    // The rows are turned over: in a picture 100 rows high, row 0 goes to bitmap row 99 and row 99
    // to bitmap row 0, while bitmap rows 100..511 stay zero.
    uint8_t* dst = dib.Bits.data() + static_cast<size_t>(h - 1 - i) * static_cast<size_t>(dib.Stride());
    if (!rgb) {
      std::memcpy(dst, src, copy);
      continue;
    }
    // PNG stores red first and the bitmap blue first, so the outer two bytes change places.
    for (size_t x = 0; x + 2 < copy; x += 3) {
      dst[x] = src[x + 2];
      dst[x + 1] = src[x + 1];
      dst[x + 2] = src[x];
    }
  }
  dib.PictureWidth = w;
  dib.PictureHeight = h;
}

}  // namespace

bool DecodePngPicture(std::u16string_view path, PictureDib& dib, std::u16string& reason) {
  PngRead r;
  r.file = plat::OpenForReading(path);
  if (!r.file) {
    reason = u"ファイルが見つかりません";
    return false;
  }
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, OnPngError, OnPngWarning);
  if (!r.png) {
    std::fclose(r.file);
    reason = u"PNG構造体を作成出来ません";
    return false;
  }
  r.info = png_create_info_struct(r.png);
  if (!r.info) {
    png_destroy_read_struct(&r.png, nullptr, nullptr);
    std::fclose(r.file);
    reason = u"PNG構造体を初期化出来ません";
    return false;
  }
  const PngOutcome outcome = ReadPng(r);
  // Comes before the destroy call, since PlaceRows still reads the palette that info owns.
  if (outcome == PngOutcome::Read) PlaceRows(r, dib);
  png_destroy_read_struct(&r.png, &r.info, nullptr);
  std::fclose(r.file);
  switch (outcome) {
    case PngOutcome::Read:
      return true;
    case PngOutcome::TooManyColours:
      reason = u"色数が多すぎます";
      return false;
    case PngOutcome::UnsupportedType:
      reason = u"このパレットタイプには対応していません";
      return false;
    case PngOutcome::Damaged:
      break;
  }
  reason = u"PNGを読み込めません (" + plat::ToUtf16(r.error) + u")";
  return false;
}

CLoadTex::CLoadTex(Game* game) : gr_(game->gr) {}

void DecodePictureTexels(std::u16string_view path, DecodedPicture& picture) {
  PictureDib dib;
  picture.texels.clear();
  picture.reason.clear();
  picture.read = DecodePngPicture(path, dib, picture.reason);
  // A failed conversion leaves read true and texels empty; PlaceDecoded then leaves the slot as it
  // was and returns true.
  if (picture.read && !ConvertPictureDib(dib, picture.texels)) picture.texels.clear();
}

bool CLoadTex::LoadPng(int32_t slot, std::u16string_view path) {
  DecodedPicture picture;
  DecodePictureTexels(path, picture);
  return PlaceDecoded(slot, path, picture);
}

bool CLoadTex::PlaceDecoded(int32_t slot, std::u16string_view path, const DecodedPicture& picture) {
  if (!picture.read) {
    plat::ShowMessageBox(std::u16string(path) + u" " + picture.reason, u"Message");
    return false;
  }
  // The converter's result is not looked at: the picture was read.
  if (!picture.texels.empty()) gr_->CreatePictureTexture(slot, picture.texels);
  return true;
}
