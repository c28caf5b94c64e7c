// The message queue and message loops.
//
// PostMessage puts a message at the end of the program's queue; it is
// dispatched, in posting order and interleaved with Qt's own posted events,
// when the event loop next turns. A message for a window that has died by
// then is dropped. PostQuitMessage puts WM_QUIT in the queue: the innermost
// running loop takes it and ends.
//
// PostMessage, PostQuitMessage and PostTask may be called from any thread
// (a worker reports to a window this way; from another thread PostMessage
// cannot tell whether the window still lives and answers true); everything
// else of the window system belongs to the user-interface thread.
//
// Loops: RunMessageLoop serves every window until WM_QUIT; RunModalLoop
// serves every window until one window is gone (a message box's own loop);
// loops nest. When no person can answer (offscreen platform), a loop that has
// nothing left to do and waits for a window that nothing will close ends by
// itself and reports it on stderr, so a test never hangs.
#pragma once

#include <functional>

#include "platform/win/win_types.h"

namespace yj::win {

// False for a handle that is not a window (the null handle posts a thread
// message, which is only useful for WM_QUIT).
bool PostMessage(Hwnd hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Runs `task` on the user-interface thread when the queue reaches it.
void PostTask(std::function<void()> task);

// Until WM_QUIT; answers its exit code.
int RunMessageLoop();

struct ModalLoopEnd {
  bool windowGone = false;  // the window was destroyed
  bool quit = false;        // WM_QUIT ended the loop (it is consumed)
  int quitCode = 0;
  bool stuck = false;       // no person, nothing pending: ended by itself
};
// Until `window` is destroyed. Runs the scripted action the modal seam holds
// for this loop, if any (modal_seam.h), once the loop runs.
ModalLoopEnd RunModalLoop(Hwnd window);
// Number of loops running now (0 outside any loop).
int ModalLoopDepth();

// Dispatches everything pending (posted messages, Qt events, deferred
// deletions of destroyed windows) without waiting; the classic DoEvents of a
// long loop that keeps its windows alive.
void PumpMessages();

// True when no person can answer a window: the offscreen platform (tests,
// rendering) or YANJI_NO_PERSON=1.
bool NoPersonPresent();

}  // namespace yj::win
