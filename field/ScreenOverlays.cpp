// The overlays every scene draws last: the fade quad, the screen mask and the
// diagnostic line.
#include <cstdio>

#include "engine/CDx_Gr.h"
#include "engine/GraphicsWorld.h"
#include "engine/System.h"
#include "field/CObjectIcDX.h"
#include "field/Menu.h"
#include "world/Game.h"

namespace {

constexpr int32_t kInterfaceSlot = 120;
constexpr int32_t kAsciiSlot = 6;
constexpr int32_t kBattleScene = 3;

// The black cell of the interface sheet, stretched.
SpriteDrawCmd BlackCell(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
  // The source is the same 16x16 cell at (32, 0) whatever the target size, so one cell serves both
  // the fade and the mask strips.
  return PlainSprite(x, y, w, h, 32, 0, 16, 16, colour, kInterfaceSlot);
}

}  // namespace

CObjectIcDX::CObjectIcDX(Game* game)
    : sys_(game->sys), world_(game->world), battle_(game->battle), gr_(game->gr) {}

int32_t CObjectIcDX::DrawFade() {
  // Only the low byte of the level counts, and it becomes the top byte of the colour: level 128
  // gives 0x80FFFFFF.
  const uint32_t level = static_cast<uint32_t>(gworld::FadeLevel(*world_)) & 0xFF;
  return gr_->DrawSprite(BlackCell(0, 0, sys_->CanvasSize[0], sys_->CanvasSize[1], (level << 24) | 0xFFFFFF));
}

int32_t CObjectIcDX::DrawScreenMask() {
  const int32_t vw = sys_->FieldViewSize[0], vh = sys_->FieldViewSize[1];
  const bool battle = gworld::SceneId(*world_) == kBattleScene;
  // The top and bottom strips reach 256 pixels past the view on both sides, so the corners are
  // covered too.
  gr_->DrawSprite(BlackCell(-256, -256, vw + 512, 256, 0xFFFFFFFF));
  gr_->DrawSprite(BlackCell(-256, vh, vw + 512, 256, 0xFFFFFFFF));
  // Outside battle the side strips leave x from 16 to vw + 16 open; in battle they leave 0 to vw +
  // 32.
  gr_->DrawSprite(BlackCell(battle ? -256 : -240, -256, 256, vh + 512, 0xFFFFFFFF));
  return gr_->DrawSprite(BlackCell(battle ? vw + 32 : vw + 16, -256, 256, vh + 512, 0xFFFFFFFF));
}

int32_t CObjectIcDX::DrawDebugValues() {
  const int32_t id = gworld::NoticeCharacter(*world_);
  // An id outside the characters reads the notices of character 0.
  const int32_t count = gworld::NoticeCount(*world_, id >= 0 && id < gworld::kCharacterCount ? id : 0);
  // Four values of up to 11 characters, each after a blank, make 48 at most; values of up to 8
  // characters fill exactly the 36 drawn below.
  char line[48 + 1];
  std::snprintf(line, sizeof line, " %8d %8d %8d %8d", gworld::TargetWindowState(*world_), id,
                gworld::LevelUpFlagOfSlot0(*world_), count);
  int32_t result = 1;
  for (int32_t i = 0; i < 36 && line[i] != '\0'; ++i) {
    const int32_t c = static_cast<unsigned char>(line[i]);
    result = gr_->DrawSprite(PlainSprite(10 * i, -100, 16, 32, 16 * (c % 16), 32 * (c / 16), 16, 32, 0xFFFFFFFF, kAsciiSlot));
  }
  return result;
}
