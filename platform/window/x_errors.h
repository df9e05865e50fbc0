#pragma once
// How the window front meets X errors. An error about a window that is gone (another program
// destroyed it, or it went while a request about it was on its way) is no fault and is passed
// over. A lost connection to the display (the X server went away, or the program's connection was
// killed) ends the process with status 1, but only once the game thread has finished: every box is
// answered as failed, the stop is raised, a pause ends, and the game thread is given a bounded
// time, in which an insertion block finishes its writes, so the high-score table is never torn.
namespace rt {
class Runtime;
}

namespace window {

class MessageBoxes;

// Window thread, once freeglut has opened the display; for every connection of the process.
void install_x_error_handlers(rt::Runtime& runtime, MessageBoxes& boxes);

}  // namespace window
