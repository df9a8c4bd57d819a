// How the engine reports a failure it finds (the pool exhausted, a file that cannot be written).
// The engine never decides how a failure is shown: each program that links it supplies this one
// function. The editor shows the message on the top row with the error tone; a command-line tool
// prints it on stderr.
#pragma once

// Called once per failure, where it is found, with the message text of the failure.
void report_failure(const char* message);
