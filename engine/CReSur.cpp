#include "engine/CReSur.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/CDx_Gr.h"
#include "engine/CFontDX.h"
#include "engine/CLoadTex.h"
#include "engine/GraphicsWorld.h"
#include "engine/System.h"
#include "platform/clock.h"
#include "platform/workers.h"
#include "world/Game.h"

int32_t TextureLoadStep = 0;

namespace {

constexpr int32_t kLastStep = 95;
constexpr int32_t kListPictureSteps = 42;  // steps 0..41 load ten slots each; step 42 slots 420..423
constexpr int32_t kLeaderSheetBase = 24;   // field sprite sheet of character c: list entry 24 + c
constexpr char16_t kEmptySlotName[] = u"null0000.png";
constexpr int32_t kGlyphPageHeight = 26;  // the glyph-page font's cell height and average width
constexpr int32_t kGlyphPageWidth = 9;

// A name up to its terminator, within its 36 units.
std::u16string NameOf(const char16_t* entry) {
  if (!entry) return {};
  const char16_t* end = std::find(entry, entry + gworld::kTextureNameUnits, u'\0');
  return std::u16string(entry, end);
}

void CopyName(char16_t* to, const char16_t* from) {
  if (to && from) std::copy(from, from + gworld::kTextureNameUnits, to);
}

void ClearName(char16_t* entry) {
  if (entry) std::fill(entry, entry + gworld::kTextureNameUnits, u'\0');
}

bool SameName(const char16_t* a, const char16_t* b) { return NameOf(a) == NameOf(b); }

// The leader picture is asked for every frame. The sheet already in its slot
// is not decoded again while nothing else has written or released the slot
// and the same file is wanted.
struct LeaderPicture {
  std::u16string path;
  uint64_t stamp = 0;
};
LeaderPicture g_leader;

}  // namespace

CReSur::CReSur(Game* game) : gr_(game->gr), sys_(game->sys), world_(game->world) {}

bool CReSur::PlacePicture(int32_t slot, int32_t entry, const std::u16string& path, const DecodedPicture& picture) {
  gr_->ReleaseTexture(slot);
  const bool ok = CLoadTex(gr_).PlaceDecoded(slot, path, picture);
  // The loaded name is kept only for a picture that is really there, so a
  // failed one is tried again by the next reload.
  if (ok) {
    CopyName(gworld::LoadedTextureName(*world_, entry), gworld::TextureName(*world_, entry));
  } else {
    ClearName(gworld::LoadedTextureName(*world_, entry));
  }
  return ok;
}

bool CReSur::LoadPicture(int32_t slot, int32_t entry) {
  const std::u16string path = sys_->DataFolderPath + NameOf(gworld::TextureName(*world_, entry));
  DecodedPicture picture;
  DecodePictureTexels(path, picture);
  return PlacePicture(slot, entry, path, picture);
}

bool CReSur::LoadSlots(const std::vector<int32_t>& slots, bool allow_empty, int32_t glyph_page_slot) {
  // The bands of the glyph page, if any, are drawn and the files read and
  // decoded on several threads; the slots take their pictures in order on
  // this thread, exactly as one load after the other would: the first
  // picture that cannot be read shows its box and ends the load, and the
  // slots after it are left as they were. Decoding runs only a few pictures
  // ahead of the one being placed, and a picture is dropped once placed, so
  // a reload of hundreds of slots holds only a few decoded pictures at once.
  struct Job {
    int32_t slot;
    bool empty;  // "null0000.png" leaves the slot empty
    std::u16string path;
    DecodedPicture picture;
  };
  std::vector<Job> jobs;
  jobs.reserve(slots.size());
  for (int32_t slot : slots) {
    const std::u16string name = NameOf(gworld::TextureName(*world_, slot));
    const bool empty = allow_empty && name == kEmptySlotName;
    jobs.push_back(Job{slot, empty, empty ? std::u16string() : sys_->DataFolderPath + name, {}});
  }
  CFontDX font(gr_, sys_, world_);
  TextDib page;
  const int32_t bands = glyph_page_slot >= 0 ? CFontDX::GlyphPageBands() : 0;
  if (bands > 0) CFontDX::StartGlyphPage(page);
  bool placed = true;
  plat::OrderedWork work;
  work.count = static_cast<int>(jobs.size());
  // As many pictures ahead as there are threads decoding them, and the one being placed.
  work.window = plat::ParallelThreads() + 1;
  work.make = [&](int i) {
    Job& job = jobs[static_cast<size_t>(i)];
    if (!job.empty) DecodePictureTexels(job.path, job.picture);
  };
  work.use = [&](int i) {
    Job& job = jobs[static_cast<size_t>(i)];
    if (job.empty) {
      gr_->ReleaseTexture(job.slot);
      CopyName(gworld::LoadedTextureName(*world_, job.slot), gworld::TextureName(*world_, job.slot));
      return true;
    }
    const DecodedPicture picture = std::move(job.picture);
    placed = PlacePicture(job.slot, job.slot, job.path, picture);
    plat::YieldThread();
    return placed;
  };
  work.side_count = bands;
  work.side = [&](int band) { font.DrawGlyphPageBand(kGlyphPageHeight, kGlyphPageWidth, glyph_page_slot, band, page); };
  plat::RunInOrder(work);
  if (!placed) return false;
  if (bands > 0) {
    // The first step makes both ASCII sheets before its glyph page.
    if (glyph_page_slot == kFirstGlyphPageSlot) {
      font.MakeAsciiAtlas(1);
      font.MakeAsciiAtlas(2);
    }
    font.PlaceGlyphPage(glyph_page_slot, page);
  }
  return true;
}

bool CReSur::LoadTextures(int32_t type) {
  int32_t& pending = gworld::TextureLoadPending(*world_);
  if (type == 0 && pending == 1) {
    const int32_t s = TextureLoadStep;
    if (s > kLastStep) {
      TextureLoadStep = kLastStep + 1;
      pending = 0;
      return true;
    }
    // Ten slots of the lists (four at step 42), then glyph page s.
    std::vector<int32_t> slots;
    if (s <= kListPictureSteps) {
      const int32_t first = 10 * s, last = s < kListPictureSteps ? first + 9 : 423;
      for (int32_t slot = first; slot <= last; ++slot) slots.push_back(slot);
    }
    if (!LoadSlots(slots, true, kFirstGlyphPageSlot + s)) return false;
    TextureLoadStep = s + 1;
  } else if ((type == 2 || type == 3) && pending == 0) {
    const int32_t first = type == 2 ? 160 : 184, last = type == 2 ? 183 : 543;
    std::vector<int32_t> slots;
    for (int32_t slot = first; slot <= last; ++slot) {
      if (!SameName(gworld::LoadedTextureName(*world_, slot), gworld::TextureName(*world_, slot))) slots.push_back(slot);
    }
    if (!LoadSlots(slots, false, -1)) return false;
  }
  return LoadLeaderPicture();
}

bool CReSur::LoadLeaderPicture() {
  const int32_t size = std::clamp(gworld::PartySize(*world_), 0, 5);
  for (int32_t position = 0; position < size; ++position) {
    const int32_t id = gworld::PartyMember(*world_, position);
    // Ids come from save files: only real characters have a sheet.
    if (id < 0 || id >= gworld::kCharacterCount || gworld::MemberAbsent(*world_, id)) continue;
    const int32_t entry = kLeaderSheetBase + id;
    const std::u16string path = sys_->DataFolderPath + NameOf(gworld::TextureName(*world_, entry));
    if (gr_->HasTexture(kLeaderSlot) && g_leader.stamp == gr_->TextureStamp(kLeaderSlot) && g_leader.path == path) {
      CopyName(gworld::LoadedTextureName(*world_, entry), gworld::TextureName(*world_, entry));
      return true;
    }
    const bool ok = LoadPicture(kLeaderSlot, entry);
    g_leader = ok ? LeaderPicture{path, gr_->TextureStamp(kLeaderSlot)} : LeaderPicture{};
    return ok;
  }
  return true;
}

bool RunFullTextureLoad(Game& game) {
  CReSur loader(&game);
  TextureLoadStep = 0;
  gworld::TextureLoadPending(*game.world) = 1;
  // 96 steps and the finishing call.
  for (int32_t call = 0; call <= kLastStep + 1; ++call) {
    if (!loader.LoadTextures(0)) return false;
    if (gworld::TextureLoadPending(*game.world) == 0) return true;
  }
  return gworld::TextureLoadPending(*game.world) == 0;
}
