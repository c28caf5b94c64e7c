// Test support for the accounts windows: the records a window declares it
// stores (uikit::RecordDeclaration::stored) read back and held to what it
// shows (testing/stored_fields.h).
#pragma once

#include <string>
#include <vector>

#include "testing/stored_fields.h"
#include "uikit/shown_record.h"

namespace yj::accounts::testing_support {

// What differs, one line each; empty when every declared record holds what
// the window shows (or the window declares none).
inline std::vector<std::string> StoredNotAsShownIn(win::Hwnd window) {
  std::vector<std::string> faults;
  if (const uikit::RecordDeclaration* d = uikit::ShownRecordOf(window))
    for (const uikit::StoredRecord& stored : d->stored)
      for (std::string& f : yj::testing::StoredNotAsShown(stored)) faults.push_back(std::move(f));
  return faults;
}

}  // namespace yj::accounts::testing_support
