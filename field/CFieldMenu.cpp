// The field menu's frame: the actions the player confirmed (discard, row
// change, order swap, item use, skill use, equipment exchange) in their fixed
// order between the drawing steps, then the party upkeep.
#include <cstring>

#include "engine/CReSur.h"
#include "engine/CXa2.h"
#include "engine/CXi.h"
#include "engine/Dice.h"
#include "engine/System.h"
#include "field/CMenuIcDX.h"
#include "field/field_menu_internal.h"
#include "world/Game.h"

namespace field_menu {
namespace {

// The latches of the menu's frame, never saved.
struct ActionLatches {
  // Read and written by StepMenuPulse, which gets it by reference once per menu frame.
  int32_t PulseFalling = 0;    // MenuPulse direction
  int32_t ItemTargetsAll = 0;  // 1 while a whole-party item is being used
};
ActionLatches g_actions;

// Magic that always acts on the whole party in the field.
constexpr int32_t kAlwaysAllMagic[] = {4, 5, 6, 77, 78, 109};
// Upper bound of the roll in Revive, which adds it to 1, so a revived member has at least 1 Hp.
constexpr int32_t kReviveRollMax = 8;

// Bundles what the actions of one UpdateFieldMenu call share. It holds references, so a change
// made by one action is seen by the next in the same frame.
struct Frame {
  System& sys;
  MapSceneEntity& w;
  MenuState& m;
  CXa2& xa2;
  Dice& dice;
  int32_t cmd() const { return m.CommandCursor; }
  // A confirm press is taken once: true when it is taken now.
  bool TakePress() {
    // The latch stays set until ReleaseConfirmLatchIfUp runs with the button up, so one press
    // serves one action even though several are tried per frame. Since this call uses up the
    // press, callers test their other conditions first.
    if (!ConfirmHeld(sys) || ConfirmLatched(sys)) return false;
    SetConfirmLatch(sys);
    return true;
  }
};

// The party's records before an action, to tell whether it changed anything.
struct PartySnapshot {
  // Slots are compared by position, so the party order must not change between taking the snapshot
  // and calling Changed.
  CharacterRecord records[kPartySlots];
  explicit PartySnapshot(MapSceneEntity& w) {
    for (int32_t k = 0; k < kPartySlots; ++k) {
      const CharacterRecord* c = Member(w, k);
      // Whole records are copied as bytes because Changed compares them with memcmp. A slot
      // without a member takes record 0 in both snapshots, which keeps the two comparable.
      std::memcpy(&records[k], c ? c : &w.CharacterRecords[0], sizeof(CharacterRecord));
    }
  }
  bool Changed(MapSceneEntity& w) const { return std::memcmp(records, PartySnapshot(w).records, sizeof records) != 0; }
};

// Looks at Hp alone; the Down word is not consulted here.
bool Alive(const CharacterRecord& c) { return c.Hp >= 1; }

// The seven words are reached by index from Poison, so in CharacterRecord they must stay adjacent,
// int32_t and in order. A field inserted between them would be read and cleared as a status.
int32_t* StatusWords(CharacterRecord& c) { return &c.Poison; }  // Poison .. Down, seven words
constexpr int32_t kStatusWords = 7;
// Down is left out by counting one word fewer, which works only while Down is the last of the
// seven. Stone is among these six.
constexpr int32_t kCurableWords = 6;  // all but Down

bool AnyStatus(CharacterRecord& c, int32_t words) {
  const int32_t* s = StatusWords(c);
  for (int32_t i = 0; i < words; ++i) {
    if (s[i] != 0) return true;
  }
  return false;
}
void ClearStatus(CharacterRecord& c, int32_t words) {
  int32_t* s = StatusWords(c);
  for (int32_t i = 0; i < words; ++i) s[i] = 0;
}
// Down is cleared together with the other statuses, then Hp is set rather than added to: a roll of
// 5 gives 6 Hp.
void Revive(CharacterRecord& c, Dice& dice) {
  ClearStatus(c, kStatusWords);
  c.Hp = 1 + dice.Range(0, kReviveRollMax);
}
// Also brings back a fallen member, since it clears Down and sets Hp without asking whether the
// member is alive.
void FillAll(CharacterRecord& c) {
  ClearStatus(c, kStatusWords);
  c.Hp = c.MaxHp;
  c.Mp = c.MaxMp;
  c.En = c.MaxEn;
}
// Uses >= so that a value above its maximum still counts as full.
bool AtMaxima(const CharacterRecord& c) { return c.Hp >= c.MaxHp && c.Mp >= c.MaxMp && c.En >= c.MaxEn; }

// The status word a cure of one status clears, for an item kind.
int32_t* ItemCureWord(CharacterRecord& c, int32_t kind) {
  // Stone is not listed because its cure needs a petrified target, while the cures here refuse
  // one. A null result means the kind cures no single status, and callers then do nothing.
  switch (kind) {
    case kItemCurePoison: return &c.Poison;
    case kItemCureSleep: return &c.Sleep;
    case kItemCureParalysis: return &c.Paralysis;
    case kItemCureConfusion: return &c.Confusion;
    case kItemCureSilence: return &c.Silence;
    default: return nullptr;
  }
}
// Likewise for a magic kind (in the field, 7 clears Silence and 9 Confusion).
int32_t* MagicCureWord(CharacterRecord& c, int32_t kind) {
  // Kind 8, the cure of Stone, is handled by the callers for the same reason as with items.
  switch (kind) {
    case 4: return &c.Poison;
    case 5: return &c.Paralysis;
    case 6: return &c.Sleep;
    case 7: return &c.Silence;
    case 9: return &c.Confusion;
    default: return nullptr;
  }
}

// Serves the yes/no question of the discard window. ConfirmCursor 1 is yes; ItemActionCursor then
// tells whether one unit (1) or the whole stack (2) goes.
void Discard(Frame& f) {
  MenuState& m = f.m;
  if (f.cmd() != kCommandItems || m.PageWindowState != kWindowActive || m.ActionWindowState != kWindowActive ||
      m.TargetWindowState != 0 || !InCycle(m.DiscardWindowState)) {
    return;
  }
  Inventory& inv = f.w.DataTables.Inventory;
  const int32_t entry = ItemCellEntry(f.w);
  const int32_t item = InventoryItemAt(f.w, entry);
  // Runs on each frame the question is up and before the press is read, so a yes can never be
  // confirmed for an item that must be kept.
  if (CellRecord(f.w, entry).DiscardRule == kItemCannotDiscard) m.ConfirmCursor = 0;
  if (!f.TakePress()) return;
  const bool active = m.DiscardWindowState == kWindowActive;
  if (m.ConfirmCursor == 1) {
    // A confirmation already closing takes no further yes: the cell may hold the next item by now.
    if (m.DiscardWindowState >= kWindowClosing) return;
    if (entry >= 0 && entry < EntryCount(inv)) {
      // With 3 units, discarding one leaves 2 and the entry stays; discarding all leaves 0 and the
      // entry is removed. RemoveEntry comes last because q refers into the inventory it changes.
      int32_t& q = inv.Quantity[entry];
      if (m.ItemActionCursor == 1 && q >= 1) --q;
      if (m.ItemActionCursor == 2) q = 0;
      if (q == 0 && item != 0) RemoveEntry(inv, entry);
    }
    if (active) f.xa2.PlaySe(kMenuSound);
    m.DiscardWindowState = kWindowClosing;
  } else if (active) {
    f.xa2.PlaySe(kMenuSound);
    m.DiscardWindowState = kWindowClosing;
  }
}

void RowChange(Frame& f) {
  MenuState& m = f.m;
  if (f.cmd() != kCommandRow || !InCycle(m.PickWindowState)) return;
  // The press is taken last, so a confirm made while the window is still opening is not used up.
  // PickedPresent also guarantees the record that is dereferenced below.
  if (m.PickWindowState != kWindowActive || !PickedPresent(f.w) || !f.TakePress()) return;
  f.xa2.PlaySe(kMenuSound);
  CharacterRecord* c = Member(f.w, m.PartyCursor);
  c->BackRow = c->BackRow == 0 ? 1 : 0;
}

// False when the leader's picture could not be reloaded (the swap stays).
bool OrderSwap(Frame& f) {
  MenuState& m = f.m;
  if (f.cmd() != kCommandOrder || !InCycle(m.PageWindowState)) return true;
  // Choosing the same slot twice uses up the press but swaps nothing, and both windows stay open.
  if (m.PageWindowState != kWindowActive || !f.TakePress() || m.PageRow == m.PartyCursor) return true;
  if (m.PageRow < 0 || m.PageRow >= kPartySlots || m.PartyCursor < 0 || m.PartyCursor >= kPartySlots) return true;
  int32_t* ids = f.w.Map.Scene.PartyList.MemberIds;
  // Only the ids trade places; the records stay where they are, indexed by id. With ids 0, 1, 2,
  // row 0 and cursor 2 give 2, 1, 0.
  std::swap(ids[m.PageRow], ids[m.PartyCursor]);
  // Has to follow the swap, which may have put another member in front. On failure the windows are
  // not closed and UpdateFieldMenu ends its frame with 0.
  if (!CReSur(GameInstance).LoadLeaderPicture()) return false;
  m.PickWindowState = kWindowClosing;
  m.PageWindowState = kWindowClosing;
  return true;
}

// True when the target meets the item kind's condition (the item then takes
// effect, even where the effect leaves the numbers as they were).
bool UseItemOnOne(CharacterRecord& c, const ItemRecord& item, Dice& dice) {
  const bool alive = Alive(c), stone = c.Stone != 0;
  switch (item.Kind) {
    case kItemHpOne:
      if (!alive || c.Hp >= c.MaxHp || stone) return false;
      // No maximum is passed, so the sum may stand above MaxHp on return: 95 of 100 plus 30 gives
      // 125 here.
      c.Hp = SatAdd(c.Hp, item.Amount);
      return true;
    case kItemMp:
      if (!alive || c.Mp >= c.MaxMp || stone) return false;
      c.Mp = SatAdd(c.Mp, item.Amount);
      return true;
    case kItemCureStone:
      if (!alive || !stone) return false;
      c.Stone = 0;
      return true;
    case kItemCureAll:
      if (!alive || !AnyStatus(c, kCurableWords)) return false;
      ClearStatus(c, kCurableWords);
      return true;
    case kItemRevive:
      // Only Hp is tested, not Down, unlike the revival by magic in CastOnOne.
      if (c.Hp != 0) return false;
      Revive(c, dice);
      return true;
    case kItemFullRestore:
      // Refused only if nothing at all would improve. Neither death nor Stone bars it, and a
      // member with full Hp and Mp but En 5 of 10 still qualifies.
      if (!AnyStatus(c, kStatusWords) && AtMaxima(c)) return false;
      FillAll(c);
      return true;
    default: {
      int32_t* word = ItemCureWord(c, item.Kind);
      if (!word || !alive || *word == 0 || stone) return false;
      *word = 0;
      return true;
    }
  }
}

// True when some present member meets the kind's condition.
bool UseItemOnParty(Frame& f, const ItemRecord& item) {
  MapSceneEntity& w = f.w;
  // The first pass only looks and the second applies, so the item does nothing unless at least one
  // member needs it.
  bool trigger = false;
  for (int32_t k = 0; k < kPartySlots; ++k) {
    if (!PartySlotPresent(w, k)) continue;
    CharacterRecord& c = *Member(w, k);
    if (item.Kind == kItemFullRestoreAll) trigger = trigger || AnyStatus(c, kStatusWords) || !AtMaxima(c);
    if (item.Kind == kItemHpAll) trigger = trigger || (Alive(c) && c.Stone == 0 && c.Hp < c.MaxHp);
  }
  if (!trigger) return false;
  for (int32_t k = 0; k < kPartySlots; ++k) {
    if (!PartySlotPresent(w, k)) continue;
    CharacterRecord& c = *Member(w, k);
    if (item.Kind == kItemFullRestoreAll) FillAll(c);
    // Fallen and petrified members are passed over, but one already at MaxHp gets the amount too
    // once somebody else has triggered the item.
    if (item.Kind == kItemHpAll && Alive(c) && c.Stone == 0) c.Hp = SatAdd(c.Hp, item.Amount);
  }
  return true;
}

void ItemUse(Frame& f) {
  MenuState& m = f.m;
  MapSceneEntity& w = f.w;
  const int32_t entry = ItemCellEntry(w);
  const ItemRecord& item = CellRecord(w, entry);
  if (f.cmd() != kCommandItems || m.PageWindowState != kWindowActive || m.ActionWindowState != kWindowActive ||
      m.ItemActionCursor != 0 || !InCycle(m.TargetWindowState) || !UsableItemKind(item.Kind)) {
    return;
  }
  const bool whole_party = item.Kind == kItemFullRestoreAll || item.Kind == kItemHpAll;
  // Set before the press is looked at, so it already holds while the player is choosing a target.
  // When the checks above return early, it keeps its last value.
  g_actions.ItemTargetsAll = whole_party ? 1 : 0;
  if (m.TargetWindowState != kWindowActive || !f.TakePress()) return;
  int32_t& quantity = w.DataTables.Inventory.Quantity[entry];  // the cell holds an item, so it is live
  if (quantity == 0) return;
  bool took_effect = false;
  if (whole_party) {
    took_effect = UseItemOnParty(f, item);
  } else if (PartySlotPresent(w, m.ListRow)) {
    took_effect = UseItemOnOne(*Member(w, m.ListRow), item, f.dice);
  }
  // An item that is not consumed on use keeps its effect but costs no unit and plays no sound.
  if (!took_effect || item.ConsumedOnUse != 1) return;
  // An entry that reaches 0 is left in place here; CloseUpEmptiedCell removes it right after this
  // call.
  if (quantity >= 1) --quantity;
  f.xa2.PlaySe(kItemSound);
}

// Called on every menu frame, not just after a use, so an entry of quantity 0 under the item
// cursor goes whatever emptied it.
void CloseUpEmptiedCell(MapSceneEntity& w) {
  Inventory& inv = w.DataTables.Inventory;
  const int32_t entry = ItemCellEntry(w);
  if (entry < 0 || entry >= EntryCount(inv)) return;
  if (inv.Quantity[entry] == 0 && inv.Entries[entry].ItemId != 0) RemoveEntry(inv, entry);
}

// Follows the conditions of UseItemOnOne, with differences in kinds 11 and 12. SkillUse ignores
// the result and compares snapshots instead.
bool CastOnOne(CharacterRecord& c, const MagicRecord& magic, int32_t amount, Dice& dice) {
  const bool alive = Alive(c), stone = c.Stone != 0;
  switch (magic.Kind) {
    case kMagicHeal:
      if (!alive || c.Hp >= c.MaxHp || stone) return false;
      c.Hp = SatAdd(c.Hp, amount);
      return true;
    case kMagicRestoreMp:
      if (!alive || c.Mp >= c.MaxMp || stone) return false;
      c.Mp = SatAdd(c.Mp, amount);
      return true;
    case 8:
      if (!alive || !stone) return false;
      c.Stone = 0;
      return true;
    case 10:
      if (!alive || !AnyStatus(c, kCurableWords)) return false;
      ClearStatus(c, kCurableWords);
      return true;
    case 11:
      // Both signs of a fallen member are required, Down set and Hp exactly 0.
      if (c.Down == 0 || c.Hp != 0) return false;
      Revive(c, dice);
      return true;
    case 12:
      // Mp and En play no part, neither in the condition nor in the effect, unlike the full
      // restore by item.
      if (!AnyStatus(c, kStatusWords) && c.Hp >= c.MaxHp) return false;
      ClearStatus(c, kStatusWords);
      c.Hp = c.MaxHp;
      return true;
    default: {
      int32_t* word = MagicCureWord(c, magic.Kind);
      if (!word || !alive || *word == 0 || stone) return false;
      *word = 0;
      return true;
    }
  }
}

void CastOnParty(Frame& f, const MagicRecord& magic, int32_t amount) {
  MapSceneEntity& w = f.w;
  const int32_t kind = magic.Kind;
  // Tells whether the spell would help this member. One such member is enough for the second pass
  // to run over the whole party.
  auto triggers = [&](CharacterRecord& c) {
    const bool able = Alive(c) && c.Stone == 0;
    switch (kind) {
      case kMagicHeal: return able && c.Hp < c.MaxHp;
      case kMagicRestoreMp: return able && c.Mp < c.MaxMp;
      case 8: return Alive(c) && c.Stone != 0;
      case 10: return Alive(c) && AnyStatus(c, kCurableWords);
      case 11: return c.Hp == 0 && c.Down != 0;
      case 12: return AnyStatus(c, kStatusWords) || c.Hp < c.MaxHp;
      default: {
        const int32_t* word = MagicCureWord(c, kind);
        return word && able && *word != 0;
      }
    }
  };
  bool trigger = false;
  for (int32_t k = 0; k < kPartySlots; ++k) {
    if (PartySlotPresent(w, k) && triggers(*Member(w, k))) trigger = true;
  }
  if (!trigger) return;
  for (int32_t k = 0; k < kPartySlots; ++k) {
    if (!PartySlotPresent(w, k)) continue;
    CharacterRecord& c = *Member(w, k);
    const bool able = Alive(c) && c.Stone == 0;
    switch (kind) {
      case kMagicHeal:
        // As with the party item, a member at MaxHp is included here although it would not have
        // triggered the spell.
        if (able) c.Hp = SatAdd(c.Hp, amount);
        break;
      case kMagicRestoreMp:
        if (able) c.Mp = SatAdd(c.Mp, amount);
        break;
      case 8:
        if (Alive(c)) c.Stone = 0;
        break;
      case 10:
        if (Alive(c)) ClearStatus(c, kCurableWords);
        break;
      case 11:
        // Each fallen member gets a roll of its own from the shared dice.
        if (c.Hp == 0 && c.Down != 0) Revive(c, f.dice);
        break;
      case 12:
        if (c.Down != 0) Revive(c, f.dice);
        break;
      default:
        if (int32_t* word = MagicCureWord(c, kind); word && able) *word = 0;
        break;
    }
  }
}

void SkillUse(Frame& f) {
  MenuState& m = f.m;
  MapSceneEntity& w = f.w;
  System& sys = f.sys;
  const int32_t magic_id = SkillCellMagic(w);
  const MagicRecord& magic = SkillCellRecord(w);
  // The cost is checked before anything else happens, so a caster who cannot pay can neither
  // switch the target mode nor cast.
  if (f.cmd() != kCommandSkills || m.PageWindowState != kWindowActive || !InCycle(m.TargetWindowState) ||
      !UsableMagicKind(magic.Kind) || !PickedPresent(w) || !PickedCanPay(w, magic)) {
    return;
  }
  // Target mode: a heal flips between one member and the party on a new press of left or right.
  if (magic.Kind == kMagicHeal) {
    for (int32_t bit : {kDirLeft, kDirRight}) {
      // Holding left flips the mode once: the latch set below blocks further flips until
      // UpdateFieldMenu clears it on release. ListColumn 0 means one member, 1 the party.
      if ((sys.DirectionBits & bit) && !(sys.DirectionLatch & bit)) m.ListColumn = m.ListColumn == 0 ? 1 : 0;
      if (sys.DirectionBits & bit) sys.DirectionLatch |= bit;
    }
  }
  // Overrides the player's choice for these kinds. The id list below comes afterwards, so a listed
  // spell acts on the party even if its kind falls in this range.
  if (magic.Kind >= 3 && magic.Kind <= 12) m.ListColumn = 0;
  for (int32_t id : kAlwaysAllMagic) {
    if (magic_id == id) m.ListColumn = 1;
  }
  if (m.TargetWindowState != kWindowActive || !f.TakePress()) return;

  CharacterRecord& caster = *Member(w, m.PartyCursor);
  // Multiplied in 64 bits, as two int32_t factors could overflow; Saturate brings the result back
  // into range. A power of 30 with Magic 15 gives 450 for one target, or 225 for each member of
  // the party.
  const int64_t power = static_cast<int64_t>(magic.MagicPower) * caster.Magic;
  // Must be taken before the cast, and compared before the cost is deducted; otherwise the payment
  // itself would count as a change.
  const PartySnapshot before(w);
  if (m.ListColumn == 0) {
    if (PartySlotPresent(w, m.ListRow)) CastOnOne(*Member(w, m.ListRow), magic, Saturate(power), f.dice);
  } else {
    CastOnParty(f, magic, Saturate(power / 2));
  }
  // A spell that left every record as it was costs nothing and makes no sound, for example a heal
  // on a member with full Hp.
  if (!before.Changed(w)) return;
  caster.Mp = SatAdd(caster.Mp, -static_cast<int64_t>(magic.MpCost));
  caster.En = SatAdd(caster.En, -static_cast<int64_t>(magic.EnCost));
  // Both sounds are stopped first, so quick casts in a row do not pile them up.
  f.xa2.StopSe(kCureSound);
  f.xa2.StopSe(kHealSound);
  f.xa2.PlaySe(magic.Kind == kMagicHeal || magic.Kind == kMagicRestoreMp ? kHealSound : kCureSound);
}

void EquipmentExchange(Frame& f) {
  MenuState& m = f.m;
  MapSceneEntity& w = f.w;
  if (f.cmd() != kCommandEquipment || m.PickWindowState != kWindowActive || m.PageWindowState != kWindowActive ||
      m.TargetWindowState != kWindowActive || !PickedPresent(w) || !f.TakePress()) {
    return;
  }
  // On the equipment page the row is the equipment slot, and it also selects the accepted item
  // kind: slot s takes kItemWeapon + s.
  const int32_t s = m.PageRow;
  if (s < 0 || s >= kEquipmentSlots) return;
  const int32_t id = PickedId(w);
  CharacterRecord& c = w.CharacterRecords[id];
  Inventory& inv = w.DataTables.Inventory;
  // The id is passed through ValidItemId first; 0 stands for an empty slot in the tests below.
  const int32_t equipped = ValidItemId(c.Equipment[s]);
  const int32_t entry = CandidateEntry(w);
  const int32_t candidate = InventoryItemAt(w, entry);
  const ItemRecord& item = CellRecord(w, entry);
  if (item.Kind == 0) {
    // An empty cell takes the piece off; it needs a place in the inventory.
    if (equipped != 0 && GiveItem(inv, equipped, 1)) c.Equipment[s] = 0;
    return;
  }
  // A candidate of quantity 0 is left over from a battle: it equips nothing.
  if (item.Kind != kItemWeapon + s || item.EquipBan[id] != 0 || InventoryQuantityAt(w, entry) < 1) return;
  // Worked out before the old piece goes back, because GiveItem needs to know that this entry is
  // about to become free.
  const bool last_unit = InventoryQuantityAt(w, entry) == 1;
  // The old piece may take the place the last unit of the new one leaves.
  if (equipped != 0 && !GiveItem(inv, equipped, 1, last_unit)) return;
  // By now the old piece is stored, so a full inventory has already ended the exchange with
  // nothing changed. The entry is removed last, as quantity refers into the inventory.
  int32_t& quantity = inv.Quantity[entry];
  --quantity;
  c.Equipment[s] = candidate;
  if (quantity == 0) RemoveEntry(inv, entry);
}

}  // namespace

int32_t ItemTargetsAll() { return g_actions.ItemTargetsAll; }

void ResetActionStatics() { g_actions = ActionLatches{}; }

// Points at the picked character's own scroll position, so each character's list keeps its place;
// null when nobody is picked.
int32_t* SkillListTop(MapSceneEntity& w) {
  const int32_t id = PickedId(w);
  return id >= 0 ? &w.Map.Scene.SkillListTop[id] : nullptr;
}

int32_t SkillCellMagic(const MapSceneEntity& w) {
  const int32_t id = PickedId(w);
  if (id < 0) return 0;
  const MenuState& m = w.MenuState;
  // The scroll offset counts single cells, not rows: with offset 0, row 2 and column 1, the index
  // is 2 * kRowsOfCells + 1.
  return LearnedMagicAt(w, id, w.Map.Scene.SkillListTop[id] + kRowsOfCells * m.PageRow + m.ColumnCursor);
}

const MagicRecord& SkillCellRecord(const MapSceneEntity& w) {
  // Static because a reference to it is returned. With nobody picked or an empty cell, callers get
  // a zeroed record instead of a null to test.
  static const MagicRecord kEmpty{};
  const int32_t magic = SkillCellMagic(w);
  return magic != 0 ? Magic(w, magic) : kEmpty;
}

bool PickedCanPay(const MapSceneEntity& w, const MagicRecord& magic) {
  const int32_t id = PickedId(w);
  if (id < 0) return false;
  const CharacterRecord& c = w.CharacterRecords[id];
  // Both costs must be covered, and an exact match is enough: 5 Mp pay for a cost of 5.
  return c.Mp >= magic.MpCost && c.En >= magic.EnCost;
}

}  // namespace field_menu

void ResetFieldMenuStatics() {
  field_menu::ResetInputStatics();
  field_menu::ResetActionStatics();
  field_menu::ResetSystemStatics();
}

// Returns 0 when the leader's picture or the save step fails, leaving out the rest of the frame,
// upkeep and texts included.
int32_t CMenuIcDX::UpdateFieldMenu() {
  using namespace field_menu;
  System& sys = *sys_;
  MapSceneEntity& w = *mapScene_;
  Dice dice;  // the revive rolls of this call
  Frame f{sys, w, w.MenuState, *xa2_, dice};
  MenuViews views{sys, w, *xa2_, *xi_};
  // Must come before the first action, or a new press after a release would still find the latch
  // set.
  ReleaseConfirmLatchIfUp(sys);
  // The inverted mask keeps all other latch bits as they are; left and right survive only while
  // held.
  sys.DirectionLatch &= sys.DirectionBits | ~(kDirLeft | kDirRight);  // released directions clear their edge latch

  StepMenuPulse(w, g_actions.PulseFalling);
  Discard(f);
  DrawMainAndPick(*this, w, sys);
  RowChange(f);
  // The option page marks the values it has just applied.
  if (f.cmd() == kCommandOptions && InCycle(w.MenuState.PageWindowState)) ApplyOptionsStep(views);
  DrawPage(*this, w);
  if (!OrderSwap(f)) return 0;
  if (f.cmd() == kCommandSave && InCycle(w.MenuState.PageWindowState) && !SaveStep(views)) return 0;
  DrawItemActionAndTargets(*this, w);
  ItemUse(f);
  CloseUpEmptiedCell(w);
  SkillUse(f);
  EquipmentExchange(f);
  // Follows all the actions, so it works on the records as this frame leaves them.
  PartyUpkeep(w);
  DrawTexts(*this, views);
  return 1;
}

int32_t CMenuIcDX::DrawFieldWindows() {
  const MenuState& m = mapScene_->MenuState;
  if (field_menu::InCycle(m.TalkWindowState)) DrawMessageWindow();
  if (field_menu::InCycle(m.MainWindowState)) UpdateFieldMenu();
  return 1;
}

int32_t CMenuIcDX::ClearMenuClosed() {
  // A finished close stays readable as kWindowClosed until this call turns it into 0.
  if (mapScene_->MenuState.MainWindowState == kWindowClosed) mapScene_->MenuState.MainWindowState = 0;
  return 1;
}
