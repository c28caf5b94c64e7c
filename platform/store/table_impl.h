// Inside the store: what a Table object holds (its shared table state, its
// position and its error text), and the error reporting shared by the
// store's routines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/store/store_state.h"
#include "platform/store/table.h"

namespace yj::store {

struct Table::Impl {
  std::shared_ptr<detail::TableState> state;
  std::string path;
  std::uint64_t position = 1;
  bool readOnly = false;
  bool openFoundDamage = false;
  mutable std::string error;

  bool Fail(std::string text) const;
  // The state's error text as this table's.
  bool FailFromState() const;
  const detail::Schema& GetSchema() const { return state->GetSchema(); }
};

namespace detail {
// Records an error as the program's last store error; returns false.
bool StoreFail(std::string text);
void SetLastStoreError(const std::string& text);
}  // namespace detail

}  // namespace yj::store
