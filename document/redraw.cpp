/*
 * Drawing and deleting here have no effect; choose_object always answers NO_OBJECT, and
 * nearest_segment 0 for any point.
 */
#include "document/redraw.h"

#include "document/document.h"

void draw_workspace() {}
void redraw_all() {}
void close_and_redraw() {}
void draw_frame(int) {}
int choose_object() { return NO_OBJECT; }
int nearest_segment(int, int) { return 0; }
void delete_segment(int) {}
void line_delete() {}
