// The program's own names. See program_identity.h.
#include "shell/session/program_identity.h"

#include "platform/fs/fs.h"
#include "platform/text/gbk.h"

namespace yj::shell {

std::string ManualPath() { return fs::InProgramFolder("软件说明\\砚霁软件说明书.chm"); }

std::string MainSkinKey(std::string_view caption) { return text::Left(caption, 8); }

}  // namespace yj::shell
