// The editor's failure report for the tests: the message on the top row with the error tone.
#include "devices/failure.h"
#include "shell/messages.h"

void report_failure(const char* message) {
    show_error(message);
}
