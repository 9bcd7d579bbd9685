// SPDX-License-Identifier: MIT
// The pseudo-random generator of the game's start.
#pragma once

// Seeds the generator from the clock.
void Randomize();
// A whole number from 0 to Range - 1, each with equal chance; 0 when Range < 1.
int Random(int Range);
