// The field scene (scene 4): Game::FieldSceneFrame runs one frame of it.
#pragma once

// Clears every counter and latch the field keeps between frames outside the
// world state: the object animation clock, the tile animation, the people's
// walks and the event latches (a new game and the tests start from them).
void ResetFieldSceneState();
