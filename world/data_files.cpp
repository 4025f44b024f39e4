// The data folder's readers: file lists, name tables, text blocks and the
// item and magic tables.
#include <algorithm>
#include <cstdio>

#include "engine/System.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "world/CLoadFile.h"
#include "world/Game.h"
#include "world/file_fields.h"
#include "world/MapSceneEntity.h"
#include "world/text_tables.h"

namespace {

constexpr size_t kTableFileLimit = 512 * 1024;
// Record i starts at 64 + i * 256 in both .dat tables: record 0 at byte 64, record 2 at byte 576.
constexpr size_t kTableHeaderBytes = 64;
constexpr size_t kTableRecordBytes = 256;

using file_fields::ByteAt;
using file_fields::Int32At;

// Bytes a reader can use at most: the byte-order mark (and filler) and its slots.
constexpr size_t ListBytes(int32_t lines) { return 2 + static_cast<size_t>(lines) * 36; }
// Two bytes for the byte-order mark, then two bytes per UTF-16 unit. The 303 item names of 12
// units give 2 + 303 * 12 * 2 = 7274 bytes; whatever follows in the file is not read.
constexpr size_t NameBytes(int32_t entries, int32_t width) {
  return 2 + static_cast<size_t>(entries) * width * 2;
}
constexpr size_t BlockBytes(int32_t blocks) { return 6 + static_cast<size_t>(blocks) * kTextBlockUnits * 2; }

}  // namespace

void ShowMissingFileBox(std::u16string_view path) {
  plat::ShowMessageBox(std::u16string(path) + u" ファイルが見つかりません", u"Message");
}

// Copies the game's sys and world pointers once, so both objects must exist before a CLoadFile is
// built.
CLoadFile::CLoadFile(Game* game) : game_(game), sys_(game->sys), world_(game->world) {}

// Plain concatenation: no separator is inserted, so DataFolderPath has to end with its own.
std::u16string CLoadFile::DataPath(std::u16string_view name) const {
  return sys_->DataFolderPath + std::u16string(name);
}

bool CLoadFile::FileExists(std::u16string_view path) { return plat::FileExists(path); }

// Empties the output first, so a failed open leaves no bytes from an earlier read. True means only
// that the file opened: an empty or short file also succeeds, with fewer bytes than the limit.
bool CLoadFile::LoadFile(std::u16string_view full_path, std::vector<uint8_t>& out, size_t limit) {
  out.clear();
  plat::FileHandle f = plat::OpenRead(full_path);
  if (!f) {
    // Shown here so that callers can just return false. For the texture lists LoadAllData then
    // adds a numbered box of its own.
    ShowMissingFileBox(full_path);
    return false;
  }
  // Read in steps, so that a file costs its own size rather than the limit.
  constexpr size_t kStep = 64 * 1024;
  while (out.size() < limit) {
    const size_t at = out.size();
    const size_t want = std::min(kStep, limit - at);
    // The vector grows before the read, because fread needs real storage, and shrinks afterwards
    // to what arrived. A 100,000-byte table takes two passes: 65,536 bytes, then 34,464, which is
    // less than asked for and ends the loop.
    out.resize(at + want);
    const size_t got = std::fread(out.data() + at, 1, want, f.get());
    out.resize(at + got);
    if (got < want) break;
  }
  return true;
}

bool CLoadFile::ReadRawFile(std::u16string_view path, uint8_t* buffer, size_t size) {
  std::vector<uint8_t> bytes;
  if (!LoadFile(path, bytes, size)) return false;
  // The limit passed to LoadFile is size, so the copy cannot run past a buffer of that length.
  // When the open fails the buffer is untouched.
  std::copy(bytes.begin(), bytes.end(), buffer);
  return true;
}

// ---- File lists, name tables and text blocks ----------------------------------------

bool CLoadFile::ReadListFile(std::u16string_view full_path, char16_t (*slots)[kFixedLineUnits], int32_t lines) {
  std::vector<uint8_t> bytes;
  if (!LoadFile(full_path, bytes, ListBytes(lines))) return false;
  ParseFixedLineList(bytes, slots, lines);
  return true;
}

// The range first..last is inclusive. The text table arrives as a flat pointer, which loses its
// row length, so width must equal the Width of the NameTable passed in.
bool CLoadFile::ReadNameFile(std::u16string_view name, char16_t* text, int32_t* lengths, int32_t width,
                             int32_t first, int32_t last) {
  std::vector<uint8_t> bytes;
  if (!LoadFile(DataPath(name), bytes, NameBytes(last - first + 1, width))) return false;
  ParseNameTable(bytes, text, lengths, width, first, last);
  return true;
}

bool CLoadFile::ReadBlockFile(std::u16string_view name, char16_t (*blocks)[kTextBlockUnits], int32_t count) {
  std::vector<uint8_t> bytes;
  if (!LoadFile(DataPath(name), bytes, BlockBytes(count))) return false;
  ParseTextBlocks(bytes, blocks, count);
  return true;
}

// LoadSound takes the music tracks from slot 0 on and the sound effects from slot 64 on.
bool CLoadFile::ReadSoundList() {
  return ReadListFile(DataPath(u"ogg\\ogg_0000.txt"), world_->SoundNameList, kNameListSlots);
}
// Three lists share TextureNameTable: this one fills slots 0..159, the map's list 160..183 and the
// common list 184..543. The offsets and counts must change together, or one list overwrites
// another.
bool CLoadFile::ReadGraphicsList() {
  return ReadListFile(DataPath(u"grp\\grp_0003.txt"), world_->TextureNameTable, 160);
}
bool CLoadFile::ReadMapTextureList(std::u16string_view full_path) {
  return ReadListFile(full_path, world_->TextureNameTable + 160, 24);
}
bool CLoadFile::ReadCommonTextureList(std::u16string_view full_path) {
  return ReadListFile(full_path, world_->TextureNameTable + 184, 360);
}
bool CLoadFile::ReadScenarioFileList(std::u16string_view full_path) {
  return ReadListFile(full_path, world_->ScenarioFileList, kNameListSlots);
}

bool CLoadFile::ReadItemNames() {
  auto& t = world_->GetDataTables()->ItemNames;
  return ReadNameFile(u"sys\\item0000.txt", &t.Text[0][0], t.Length, 12, 1, 303);
}
bool CLoadFile::ReadMagicNames() {
  auto& t = world_->GetDataTables()->MagicNames;
  return ReadNameFile(u"sys\\magi0000.txt", &t.Text[0][0], t.Length, 12, 1, 120);
}
bool CLoadFile::ReadMonsterNames() {
  auto& t = world_->GetDataTables()->MonsterNames;
  return ReadNameFile(u"sys\\mons0000.txt", &t.Text[0][0], t.Length, 12, 1, 351);
}
bool CLoadFile::ReadSystemTexts() {
  auto& t = world_->GetDataTables()->SystemTextTable;
  return ReadNameFile(u"sys\\sys_0000.txt", &t.Text[0][0], t.Length, 18, 1, 119);
}
// The only name table that starts at entry 0, since character id 0 is in use; the others leave
// entry 0 unfilled.
bool CLoadFile::ReadCharacterNames() {
  auto& t = world_->GetDataTables()->CharacterNames;
  return ReadNameFile(u"sys\\name0003.txt", &t.Text[0][0], t.Length, 10, 0, 47);
}

bool CLoadFile::ReadTalkTexts() {
  return ReadBlockFile(u"scn\\talk0000.txt", world_->GetDataTables()->TalkTexts.Block, kTalkTextCount);
}
// Descriptions sit one block above their id, so the last item, kItemCount - 1, needs block
// kItemCount; hence the extra block.
bool CLoadFile::ReadItemDescriptions() {
  return ReadBlockFile(u"sys\\item0001.txt", world_->GetDataTables()->ItemDescriptions.Block, kItemCount + 1);
}
bool CLoadFile::ReadMagicDescriptions() {
  return ReadBlockFile(u"sys\\magi0001.txt", world_->GetDataTables()->MagicDescriptions.Block,
                       kMagicCount + 1);
}

// ---- Item and magic tables ----------------------------------------------------------

bool CLoadFile::ReadItemRecords() {
  std::vector<uint8_t> b;
  if (!LoadFile(DataPath(u"sys\\item0003.dat"), b, kTableFileLimit)) return false;
  ItemRecord* items = world_->GetDataTables()->ItemRecords;
  for (int32_t i = 0; i < kItemCount; ++i) {
    const size_t r = kTableHeaderBytes + static_cast<size_t>(i) * kTableRecordBytes;
    ItemRecord& it = items[i];
    // The id comes from the record's position, not from the file.
    it.Id = i;
    // The order of this array is the file layout: entry k receives byte k of the record, widened
    // to 32 bits. Reordering it would load values into the wrong fields.
    int32_t* const bytes_0_10[] = {&it.TargetKind, &it.Kind,      &it.WeaponGraphic, &it.ShieldGraphic,
                                   &it.AttackElement, &it.WeakCode, &it.ResistCode,  &it.ImmuneCode,
                                   &it.DiscardRule, &it.SaleRule,  &it.ConsumedOnUse};
    for (size_t k = 0; k < 11; ++k) *bytes_0_10[k] = ByteAt(b, r + k);
    // Bytes 11..15 and 24..31 of a record are not read. For item 2, at byte 576, the amount starts
    // at 592, the price at 596, and the ban byte of character 5 is at 576 + 32 + 5 = 613.
    it.Amount = Int32At(b, r + 16);
    it.Price = Int32At(b, r + 20);
    for (int32_t c = 0; c < kCharacterCount; ++c) it.EquipBan[c] = ByteAt(b, r + 32 + c);
  }
  return true;
}

bool CLoadFile::ReadMagicRecords() {
  std::vector<uint8_t> b;
  if (!LoadFile(DataPath(u"sys\\magi0001.dat"), b, kTableFileLimit)) return false;
  MagicRecord* magic = world_->GetDataTables()->MagicRecords;
  for (int32_t m = 0; m < kMagicCount; ++m) {
    // Uses the same header and record size as the items, but only the first six bytes of a record.
    // Magic 3 starts at 64 + 768 = 832, so its MP cost is byte 836.
    const size_t r = kTableHeaderBytes + static_cast<size_t>(m) * kTableRecordBytes;
    MagicRecord& mr = magic[m];
    mr.Id = m;
    mr.TargetKind = ByteAt(b, r + 0);
    mr.Kind = ByteAt(b, r + 1);
    mr.Element = ByteAt(b, r + 2);
    mr.MagicPower = ByteAt(b, r + 3);
    mr.MpCost = ByteAt(b, r + 4);
    mr.EnCost = ByteAt(b, r + 5);
  }
  return true;
}
