// The accounts module's part of the program's wiring: the chart of accounts
// (科目设置) and the opening balances (上年初始化) as accounting windows.
// Called once at start-up.
#pragma once

namespace yj::accounts {

void InstallAccounts();

}  // namespace yj::accounts
