// A check of the whole document against the rules every table keeps, for the tests and the fuzz
// target. It reads every record that a table lists, so that under AddressSanitizer a released
// block is caught too.
#pragma once

#include <string>

// Called after reading a file into the document: an empty string when every rule holds, else
// the first broken one. Rules: counts within their limits, an empty workspace, every listed
// object with 1 to 500 records in a block and colours 0 to 3, every frame with an object list of
// its own, the working table listing no block twice, the temp buffer sharing no block, and the
// listed blocks together no larger than what the pool holds.
std::string read_document_fault();
