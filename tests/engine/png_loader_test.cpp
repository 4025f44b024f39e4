// The PNG loader: placement of palette pictures of every depth, the cut at
// 512, RGB conversion, the refused kinds with their texts, and damaged,
// truncated, oversized and missing files.
#include <cstring>
#include <random>

#include "engine/CLoadTex.h"
#include "tests/engine/gfx_test_support.h"

using gfxtest::EncodePng;
using gfxtest::PngSpec;
using gfxtest::Texel;
using testing_support::BoxRecorder;
using testing_support::TempDir;

namespace {

constexpr uint16_t kClear = gfxtest::kTransparentTexel;

// The texels a file decodes to, through the loader's bitmap and the converter.
struct Decoded {
  bool ok = false;
  std::u16string reason;
  // Rows of 512 texels, the top row first; stays empty when the loader refused the file.
  std::vector<uint16_t> texels;
};

Decoded Decode(const TempDir& dir, const std::vector<uint8_t>& file) {
  // Every call writes the same name, so a test can decode many files in one folder.
  dir.Write("p.png", file);
  Decoded d;
  PictureDib dib;
  d.ok = DecodePngPicture(dir.folder() + u"p.png", dib, d.reason);
  // The bitmap is converted only after a successful load; a refused file gives no texels, just the
  // reason.
  if (d.ok) {
    EXPECT_TRUE(ConvertPictureDib(dib, d.texels));
  }
  return d;
}

// The index is not checked, so a test must first make sure that the decoding succeeded. At(d, 99,
// 509) reads texel 509 * 512 + 99 = 260,707.
uint16_t At(const Decoded& d, int x, int y) { return d.texels[static_cast<size_t>(y * 512 + x)]; }

// Entry 0 is a visible red, so a clear texel for index 0 shows that the index and not the colour
// decides.
const std::vector<png_color> kPalette = {{200, 10, 10}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255},
                                         {8, 16, 24},   {99, 99, 99}, {1, 2, 3},  {250, 250, 250}};

TEST(PngLoader, PaletteDepthsLoadTheSameIndices) {
  TempDir dir;
  // Two indices fit every depth; the deeper pictures repeat the test with more.
  struct Case {
    int depth;
    int colours;
  };
  for (const Case k : {Case{1, 2}, Case{2, 4}, Case{4, 8}, Case{8, 8}, Case{2, 2}, Case{8, 2}, Case{4, 5}}) {
    SCOPED_TRACE(testing::Message() << "depth " << k.depth << ", " << k.colours << " colours");
    PngSpec spec;
    // Only the last case has five colours, so the interlaced picture is the one of depth 4.
    spec.interlaced = k.colours == 5;  // one interlaced picture
    spec.width = spec.height = 512;
    spec.bit_depth = k.depth;
    // A picture cannot have more colours than its depth can number: 2 at depth 1, 4 at depth 2,
    // and the full eight from depth 4 on.
    spec.palette.assign(kPalette.begin(), kPalette.begin() + std::min(8, 1 << k.depth));
    // The term x / 5 shifts the pattern every five columns, so a wrongly unpacked row hardly
    // matches by accident. With four colours, x = 10 and y = 1 give (70 + 3 + 2) % 4 = 3.
    spec.index = [&](int x, int y) { return (x * 7 + y * 3 + x / 5) % k.colours; };
    const Decoded d = Decode(dir, EncodePng(spec));
    ASSERT_TRUE(d.ok) << plat::ToUtf8(d.reason);
    for (int y = 0; y < 512; y += 17) {
      for (int x = 0; x < 512; x += 3) {
        const int index = spec.index(x, y);
        // Index 0 is transparent whatever colour the palette gives it.
        ASSERT_EQ(At(d, x, y), index == 0 ? kClear : Texel(kPalette[static_cast<size_t>(index)])) << x << "," << y;
      }
    }
  }
}

TEST(PngLoader, ShortPicturesSitAtTheBottomAndLargeOnesAreCut) {
  TempDir dir;
  PngSpec spec;
  spec.palette = kPalette;
  spec.index = [](int x, int y) { return 1 + (x + 2 * y) % 7; };  // never index 0

  spec.width = 512;
  spec.height = 256;
  Decoded d = Decode(dir, EncodePng(spec));
  ASSERT_TRUE(d.ok);
  for (int y = 0; y < 512; y += 5) {
    for (int x = 0; x < 512; x += 7) {
      // A picture of 256 rows fills rows 256 to 511, so its row 0 is found at row 256. The rows
      // above are clear, and the index is not asked for with a negative row there.
      const uint16_t want = y < 256 ? kClear : Texel(kPalette[static_cast<size_t>(spec.index(x, y - 256))]);
      ASSERT_EQ(At(d, x, y), want) << x << "," << y;
    }
  }

  // Too large both ways: the left 512 columns and the top 512 rows remain, so texture and picture
  // coordinates are the same.
  spec.width = 700;
  spec.height = 600;
  d = Decode(dir, EncodePng(spec));
  ASSERT_TRUE(d.ok);
  for (int y : {0, 1, 255, 510, 511}) {
    for (int x : {0, 300, 511}) EXPECT_EQ(At(d, x, y), Texel(kPalette[static_cast<size_t>(spec.index(x, y))]));
  }

  spec.width = 100;
  spec.height = 3;
  d = Decode(dir, EncodePng(spec));
  ASSERT_TRUE(d.ok);
  // Three rows end at row 511, so they start at 512 - 3 = 509. The two checks after this one look
  // one texel to the right of the picture and one above it.
  EXPECT_EQ(At(d, 99, 509), Texel(kPalette[static_cast<size_t>(spec.index(99, 0))]));
  EXPECT_EQ(At(d, 100, 509), kClear);
  EXPECT_EQ(At(d, 99, 508), kClear);
}

TEST(PngLoader, RgbPicturesAreOpaqueWhereThePictureIs) {
  TempDir dir;
  PngSpec spec;
  spec.colour_type = PNG_COLOR_TYPE_RGB;
  spec.width = 300;
  spec.height = 200;
  // An RGB file has no index; the table only supplies the colours. So entry 0 must come out as its
  // red here, unlike in a palette picture.
  spec.palette = kPalette;
  spec.index = [](int x, int y) { return (x + y) % 8; };  // includes pure black-ish and index-0 colours
  const Decoded d = Decode(dir, EncodePng(spec));
  ASSERT_TRUE(d.ok) << plat::ToUtf8(d.reason);
  for (int y = 0; y < 200; y += 9) {
    for (int x = 0; x < 300; x += 11) {
      // 200 rows start at 512 - 200 = 312.
      ASSERT_EQ(At(d, x, 312 + y), Texel(kPalette[static_cast<size_t>(spec.index(x, y))])) << x << "," << y;
    }
  }
  EXPECT_EQ(At(d, 300, 400), kClear);
  EXPECT_EQ(At(d, 10, 311), kClear);
}

TEST(PngLoader, RefusedKindsGiveTheirTexts) {
  TempDir dir;
  struct Case {
    int colour_type, depth;
    const char16_t* reason;
  };
  // Gray and RGB with alpha appear at both 16 and 8 bits: at 16 the depth decides the text,
  // although the colour type would be refused as well.
  const Case cases[] = {
      {PNG_COLOR_TYPE_RGB, 16, u"色数が多すぎます"},
      {PNG_COLOR_TYPE_GRAY, 16, u"色数が多すぎます"},
      {PNG_COLOR_TYPE_RGB_ALPHA, 16, u"色数が多すぎます"},
      {PNG_COLOR_TYPE_GRAY, 8, u"このパレットタイプには対応していません"},
      {PNG_COLOR_TYPE_GRAY, 4, u"このパレットタイプには対応していません"},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 8, u"このパレットタイプには対応していません"},
      {PNG_COLOR_TYPE_RGB_ALPHA, 8, u"このパレットタイプには対応していません"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "type " << k.colour_type << " depth " << k.depth);
    PngSpec spec;
    spec.colour_type = k.colour_type;
    spec.bit_depth = k.depth;
    // Just the values 0 and 1, which fit every depth in the list.
    spec.index = [](int x, int) { return x % 2; };
    const Decoded d = Decode(dir, EncodePng(spec));
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.reason, k.reason);
  }
}

// CRC-32 of a chunk's type and data, for hand-made headers.
uint32_t Crc(const uint8_t* p, size_t n) {
  // The register starts with all bits set and is inverted at the end, as the PNG format asks for
  // its chunk checksums.
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    // 0 - (c & 1) is a mask of all ones when the lowest bit is set and zero otherwise, so the
    // polynomial is applied only for a set bit, without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

TEST(PngLoader, DamagedTruncatedAndOversizedFilesEndCleanly) {
  TempDir dir;
  PngSpec spec;
  spec.width = spec.height = 64;
  const std::vector<uint8_t> good = EncodePng(spec);

  std::vector<std::pair<const char*, std::vector<uint8_t>>> files;
  // Takes away the 12 bytes of the closing chunk and 18 more before it.
  files.push_back({"truncated in the pixels", {good.begin(), good.begin() + static_cast<long>(good.size() - 30)}});
  // 20 bytes are the signature, the length and type of the header chunk and the width; the height
  // is already missing.
  files.push_back({"truncated in the header", {good.begin(), good.begin() + 20}});
  files.push_back({"empty", {}});
  files.push_back({"not a PNG", std::vector<uint8_t>(300, 'x')});
  std::vector<uint8_t> bad_crc = good;
  // 8 bytes of signature, 8 of length and type and 13 of header data put the checksum at bytes 29
  // to 32.
  bad_crc[29] ^= 0xFF;  // inside the header's checksum
  files.push_back({"bad header checksum", bad_crc});
  std::vector<uint8_t> bad_data = good;
  // Starts behind the header and stops 20 bytes before the end, so the file still begins and ends
  // like a PNG.
  for (size_t i = 60; i < bad_data.size() - 20; ++i) bad_data[i] ^= 0x5A;
  files.push_back({"scrambled pixel data", bad_data});
  // A header asking for 2^31 - 1 rows of 2^31 - 1 pixels, with a correct checksum.
  std::vector<uint8_t> huge = good;
  // The width is stored at byte 16 and the height at byte 20, both with the high byte first.
  for (int i : {16, 20}) {
    const uint8_t big[4] = {0x7F, 0xFF, 0xFF, 0xFF};
    std::memcpy(huge.data() + i, big, 4);
  }
  // The checksum covers the 4 type bytes and the 13 data bytes from byte 12 on. Without a matching
  // one the file would be refused for its checksum, and the size would not be tested.
  const uint32_t crc = Crc(huge.data() + 12, 17);
  for (int i = 0; i < 4; ++i) huge[static_cast<size_t>(29 + i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  files.push_back({"two billion squared", huge});
  PngSpec wide = spec;
  // One more than the widest picture accepted; 4096 is loaded at the end of the test, although
  // only 512 columns of it are kept.
  wide.width = 4097;
  wide.height = 1;
  files.push_back({"wider than 4096", EncodePng(wide)});

  for (const auto& [what, bytes] : files) {
    SCOPED_TRACE(what);
    const Decoded d = Decode(dir, bytes);
    EXPECT_FALSE(d.ok);
    // Only the beginning is fixed: rfind from position 0 returns 0 just when the text starts with
    // these words, and what follows may differ from case to case.
    EXPECT_EQ(d.reason.rfind(u"PNGを読み込めません", 0), 0u) << plat::ToUtf8(d.reason);
  }
  wide.width = 4096;
  EXPECT_TRUE(Decode(dir, EncodePng(wide)).ok);
}

TEST(PngLoader, RandomlyDamagedFilesNeverReadOutOfBounds) {
  TempDir dir;
  PngSpec spec;
  spec.width = 40;
  spec.height = 30;
  spec.bit_depth = 4;
  const std::vector<uint8_t> good = EncodePng(spec);
  // A fixed seed gives the same draws on every run, so a failing round can be repeated.
  std::mt19937 dice(12345);
  int read = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> file = good;
    // One to four writes; two may hit the same byte, and one may write the value already there.
    const int changes = 1 + static_cast<int>(dice() % 4);
    for (int k = 0; k < changes; ++k) file[dice() % file.size()] = static_cast<uint8_t>(dice());
    // Mend the checksums, so the damage reaches the decoder itself.
    for (size_t at = 8; at + 12 <= file.size();) {
      // A chunk is a 4-byte length with the high byte first, 4 bytes of type, the data and a
      // 4-byte checksum, so it takes length + 12 bytes.
      const size_t length = (size_t{file[at]} << 24) | (size_t{file[at + 1]} << 16) | (size_t{file[at + 2]} << 8) | file[at + 3];
      // Compared by subtraction, which cannot wrap because the loop condition leaves at least 12
      // bytes. A damaged length that points past the file ends the mending there.
      if (length > file.size() - at - 12) break;
      const uint32_t crc = Crc(file.data() + at + 4, length + 4);
      for (int i = 0; i < 4; ++i) file[at + 8 + length + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
      at += length + 12;
    }
    // About one file in eight is also cut, to any length from 0 to one byte less than it had.
    if (dice() % 8 == 0) file.resize(dice() % file.size());
    const Decoded d = Decode(dir, file);
    read += d.ok;
    if (!d.ok) {
      // A refusal must always come with a text, since that is what the player would be shown.
      EXPECT_FALSE(d.reason.empty());
    }
  }
  EXPECT_GT(read, 0);  // damaged pixel data still decodes to some picture
}

class PngLoaderDeviceTest : public gfxtest::DeviceTest {};

TEST_F(PngLoaderDeviceTest, LoadPngFillsTheSlotOrShowsTheMissingFile) {
  TempDir data;
  PngSpec spec;
  spec.width = 512;
  spec.height = 256;
  spec.palette = kPalette;
  data.Write("grp\\pic.png", {});  // a stray file with a backslash in its name must not be found
  data.Write("grp/pic.png", EncodePng(spec));
  CLoadTex loader(game_.get());
  // The path has a backslash, yet the file that must be found is pic.png inside the folder grp.
  ASSERT_TRUE(loader.LoadPng(42, data.folder() + u"grp\\pic.png"));
  std::vector<uint16_t> texels;
  int32_t w = 0, h = 0;
  ASSERT_TRUE(gr().ReadTexture(42, texels, w, h));
  // The texture has the full 512 by 512 texels, though the picture has only 256 rows.
  EXPECT_EQ(w, 512);
  EXPECT_EQ(h, 512);
  for (int y : {0, 255, 256, 300, 511}) {
    for (int x : {0, 1, 2, 3, 400}) {
      // For the rows above the picture this index comes from a negative row; it is not used, as y
      // < 256 decides first.
      const int index = spec.index(x, y - 256);
      const uint16_t want = y < 256 || index == 0 ? kClear : Texel(kPalette[static_cast<size_t>(index)]);
      EXPECT_EQ(texels[static_cast<size_t>(y * 512 + x)], want) << x << "," << y;
    }
  }

  // Set up after the load that succeeds, so the two boxes counted below belong to the two
  // failures.
  BoxRecorder boxes;
  const std::u16string missing = data.folder() + u"grp\\none.png";
  EXPECT_FALSE(loader.LoadPng(42, missing));
  EXPECT_FALSE(loader.LoadPng(43, data.folder()));  // an empty list name: the folder itself
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[0].text, missing + u" ファイルが見つかりません");
  EXPECT_EQ(boxes.boxes[0].caption, u"Message");
  EXPECT_TRUE(gr().HasTexture(42));  // a failed load leaves the slot as it was
}

}  // namespace
