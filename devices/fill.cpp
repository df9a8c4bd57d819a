#include "devices/fill.h"

// Areas are not filled yet: the seeds are kept and drawn as points of their objects only.
void fill_seed(int, int, int) {}
