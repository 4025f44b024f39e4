// Text rendered into textures: the glyph pages of the glyph list, the two
// sheets of printable ASCII (plain and outlined) and one texture per character
// of the talk or help page.
#pragma once

#include <cstdint>
#include <string>

class Game;
class CDx_Gr;
class System;
class MapSceneEntity;
struct TextDib;

// Makes the data folder's font the face text is drawn with; a missing file
// leaves text blank (one line on stderr names it). The result is not used.
bool AddGameFont(const std::u16string& path);
void RemoveGameFont();

// Where glyph-list position i lies: slot 424 + i / 400, cell (25 (i mod 20), 25 ((i mod 400) / 20)).
struct GlyphCell {
  int32_t Slot, X, Y;
};
GlyphCell GlyphPageCell(int32_t index);
// Where ASCII code k (33..127) lies in slots 6 and 7: (16 (k mod 16), 32 (k / 16)).
GlyphCell AsciiCell(int32_t code);

constexpr int32_t kFirstGlyphPageSlot = 424;
constexpr int32_t kGlyphPageCount = 96;
constexpr int32_t kGlyphsPerPage = 400;
constexpr int32_t kPlainAsciiSlot = 6;
constexpr int32_t kOutlinedAsciiSlot = 7;
constexpr int32_t kFirstCharTextureSlot = 528;

class CFontDX {
 public:
  explicit CFontDX(Game* game);
  CFontDX(CDx_Gr* gr, System* sys, MapSceneEntity* world) : gr_(gr), sys_(sys), world_(world) {}
  virtual ~CFontDX() = default;

  // Glyph page slot - 424 (slots 424..519) with the given font cell height and average width.
  bool MakeGlyphPage(int32_t height, int32_t width, int32_t face, int32_t slot);
  // The same in parts: a blank page, its bands (each character draws only
  // into its own cell, so the bands can be drawn on several threads at once,
  // each with a face of its own), then the page into its slot.
  static int32_t GlyphPageBands();
  static void StartGlyphPage(TextDib& dib);
  void DrawGlyphPageBand(int32_t height, int32_t width, int32_t slot, int32_t band, TextDib& dib) const;
  void PlaceGlyphPage(int32_t slot, const TextDib& dib);
  // Type 1: the plain sheet into slot 6; type 2: the outlined sheet into slot 7.
  bool MakeAsciiAtlas(int32_t type);
  // One character (the first unit at ch) into a 128 x 128 slot.
  bool MakeCharTexture(int32_t slot, const char16_t* ch, int32_t height, int32_t width, int32_t face);

 private:
  CDx_Gr* gr_;
  System* sys_;
  MapSceneEntity* world_;
};
