// The skins of the personnel module's skinned windows: every one wears the
// child windows' picture (vedi.ini 皮肤/子窗) with rounded corners. The
// roster window carries the skin button; the card windows (roster edit, card
// design) carry none.
#pragma once

#include "shell/windows/window_frame.h"

namespace yj::personnel {

inline shell::FrameLook RosterWindowLook() {
  shell::FrameLook look;
  look.cornerRadius = 5;
  return look;
}

inline shell::FrameLook CardWindowLook() {
  shell::FrameLook look = RosterWindowLook();
  look.skinButton = false;
  return look;
}

}  // namespace yj::personnel
