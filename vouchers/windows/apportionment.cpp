// The installed opener of the cost-allocation window and the scratch paths.
#include "vouchers/windows/apportionment.h"

#include <utility>

#include "accounts/account_table_path.h"
#include "platform/fs/fs.h"
#include "platform/fs/owned_folders.h"
#include "shell/windows/launchers.h"
#include "vouchers/voucher_rules.h"

namespace yj::vouchers {

namespace {
// This is a function-local static, so SetApportionmentOpener and OpenApportionment share one
// opener that exists from the first call, whatever order static setup runs in.
ApportionmentOpener& Opener() {
  static ApportionmentOpener opener;
  return opener;
}
}  // namespace

// This replaces any earlier opener. Installing an empty function makes OpenApportionment report
// that none is installed.
void SetApportionmentOpener(ApportionmentOpener opener) { Opener() = std::move(opener); }

bool OpenApportionment(const ApportionmentRequest& request, const shell::AccountingContext& context,
                       win::Hwnd owner) {
  // Calling an empty std::function throws std::bad_function_call, so this check must come first.
  if (!Opener()) return false;
  Opener()(request, context, owner);
  return true;
}

std::string ApportionmentNotAvailableText() { return shell::ModuleNotAvailableText("多栏账簿费用分摊"); }

std::string ApportionmentScratchFolder() { return fs::InProgramFolder(fs::ApportionmentFolderName); }

std::string ApportionmentScratchPath(std::string_view account) {
  // An empty optional from AccountTablePath becomes the empty string.
  return accounts::AccountTablePath(ApportionmentScratchFolder(), account, accounts::ApportionmentScratchSuffix).value_or(std::string());
}

}  // namespace yj::vouchers
