// The field menu: the party-management menu the menu button opens on the
// field. Its routines are CMenuIcDX operations (field/CMenuIcDX.h):
//   UpdateFieldMenuInput  one frame of input (opens, closes, moves cursors, edits options);
//   UpdateFieldMenu       the confirmed actions, the party upkeep and the drawing;
//                         0 after a failed save or leader-picture reload, else 1.
// The field frame calls the first on its input frames and the second while
// MainWindowState is 1..16, then turns a MainWindowState of 16 into 0.
#pragma once

#include <cstdint>

// The commands of the main window, the values of CommandCursor.
enum FieldMenuCommand : int32_t {
  kCommandItems = 0,
  kCommandSkills = 1,
  kCommandEquipment = 2,
  kCommandStatus = 3,
  kCommandOrder = 4,
  kCommandRow = 5,
  kCommandOptions = 6,
  kCommandReturnToTitle = 7,
  kCommandSave = 8,
};
constexpr int32_t kFieldMenuCommandCount = 9;

// The field menu's latches (cursor placement, key-repeat phases, the pulse
// direction, the item target mode, a pending return to the title, the shown
// option values) back to their start. MenuState resets leave them consistent
// by themselves; the title reset and the tests clear them with this.
void ResetFieldMenuStatics();
