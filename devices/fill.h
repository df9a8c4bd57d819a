// Filling areas from a seed point.
#pragma once

// Called by draw_workspace for each stored seed: fills the area around (x, y) of draw_target with
// `colour` (colour 2 in monochrome).
void fill_seed(int x, int y, int colour);
