// Shared between the window's event pump and the key state (inside this layer only).
#pragma once

namespace plat::detail {

// Called for every key-down event SDL reports, so that a tap between two polls counts.
void NoteKeyDown(int sdl_keycode);
// Opens the first four game controllers.
void OpenPads();
void ClosePads();

}  // namespace plat::detail
