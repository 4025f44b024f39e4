// The closing scene counts its frames in a program-wide counter; the tests
// start it from 0.
#pragma once

void ResetEndingStatics();
