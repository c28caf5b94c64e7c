// The personnel windows in the render catalogue (roster, query, sorted view,
// column visibility, birthdays, column design, edit window, card design,
// departments, optional items, window size), drawn on the demo roster of a
// program folder set up as at first run.
#pragma once
namespace yj::app {
void RegisterPersonnelRenderables();
}  // namespace yj::app
