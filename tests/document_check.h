// Checks of the whole document against the rules every table keeps, for the tests, the fuzz
// target and the random-input run. They read every record that a table lists, so that under
// AddressSanitizer a released block is caught too.
#pragma once

#include <string>

// Called at any moment between commands: an empty string when every rule holds, else the first
// broken one. Rules: counts within their limits (500 records, 49 objects, 500 frames), the
// workspace's seed count and colours, every listed object with 1 to 500 records in a block and
// colours 0 to 3, every listed block one the pool holds and every block the pool holds a listed
// one, every frame with an object list of its own, the working table listing no block twice, the temp buffer sharing no block, the listed
// blocks together no larger than what the pool holds, and the pool within its budget.
std::string document_fault();

// Called after reading a file into the document: document_fault's rules and an empty workspace.
std::string read_document_fault();

// Called by the tests that compare whole documents (Store, undo and redo): everything the user
// made, as text: every frame's objects with their colours and records, the working table, the
// workspace's records, colours and seed count, and the current frame. Two documents are the same
// drawing exactly when their texts are equal; where the blocks lie does not count.
std::string document_contents();
