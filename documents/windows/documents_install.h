// The documents module's part of the program's wiring: its printed forms in
// the shell's registry and the documents window behind the main window's
// 单据中心. Called once at start-up.
#pragma once

namespace yj::documents {

void InstallDocuments();

}  // namespace yj::documents
