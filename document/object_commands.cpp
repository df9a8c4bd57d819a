/*
 * Gives the workspace, object and temp commands empty bodies: calling one changes nothing.
 */
#include "document/object_commands.h"

void erase_workspace() {}
void initialize() {}
void object_add() {}
void object_change() {}
void object_delete() {}
void object_move() {}
void to_temp() {}
void add_to_temp() {}
void from_temp() {}
