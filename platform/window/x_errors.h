#pragma once
// How the window front meets X errors. An error about a window that is gone (another program
// destroyed it, or it went while a request about it was on its way) is no fault and is passed
// over. Any other error, and a lost connection to the display (the X server went away, or the
// program's connection was killed), end the process with status 1 once the game thread has
// finished: a message goes to standard error, every box is answered as failed, the stop is raised
// and a pause ends. An insertion block that is writing finishes first, however long it takes, so
// the high-score table is never torn; otherwise the game thread is given a bounded time.
namespace rt {
class Runtime;
}

namespace window {

class MessageBoxes;

// Window thread, once freeglut has opened the display; for every connection of the process.
void install_x_error_handlers(rt::Runtime& runtime, MessageBoxes& boxes);

}  // namespace window
