// The General and Obj menus' commands on the working drawing and its objects.
#pragma once

// The e key and General "Erase wrksp"; also called by Initialize, and by Frame "Add" once the
// frame is stored: clears the screen, empties the workspace and the working table (objects that
// no frame lists give their segments back), ends an open line entry and the high-resolution
// mode, and writes the menu bar.
void erase_workspace();
// General "Initialize": starts the whole document over (frames, objects, storage; the temp
// buffer is kept) and puts the settings back to their start, then erases the workspace.
void initialize();
// Obj "Add": closes the workspace into an object and redraws the screen.
void object_add();
// Obj "Change": lets the user choose an object and takes it out of the table into the workspace
// for editing.
void object_change();
// Obj "Delete": lets the user choose an object, deletes it and redraws the screen.
void object_delete();
// Obj "Move": lets the user choose an object and drag it with the pointer until a button sets it
// down; then the screen is redrawn with the object at its new place.
void object_move();
// Obj "To   temp": lets the user choose an object and copies it into the temp buffer in place of
// what was there.
void to_temp();
// Obj "+ to temp": lets the user choose an object and adds a copy of it to the temp buffer.
void add_to_temp();
// Obj "From temp": pastes the temp buffer into the working table as new objects (several when it
// holds more than a workspace), whole or not at all, and redraws the screen.
void from_temp();
