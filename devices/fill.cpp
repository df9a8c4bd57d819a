#include "devices/fill.h"

// Areas are not filled yet: an object keeps its paint seeds, and only its outline is drawn.
void fill_seed(int, int, int) {}
