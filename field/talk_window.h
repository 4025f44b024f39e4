// The talk, choice and help windows keep a few program-wide counters between
// frames (the talk's page counter, the choice window's pulse direction and
// key-repeat phase). A new game, a continued game and the tests clear them.
#pragma once

void ResetTalkWindowStatics();
