// The General and Obj menus' commands on the working drawing and its objects.
#pragma once

void erase_workspace();
void initialize();
void object_add();
void object_change();
void object_delete();
void object_move();
void to_temp();
void add_to_temp();
void from_temp();
