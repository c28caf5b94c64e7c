// Test support for the store: a temporary program folder per test, table
// paths in it, raw file access for damaging files, and a table with one
// field of every type.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "testing/temp_program_folder.h"

namespace yj::store::testing {

class StoreTest : public ::testing::Test {
 protected:
  // A program path in the test folder ("a.edb" -> "<tmp>\a.edb").
  std::string PathOf(const std::string& name) const { return m_folder / name; }
  std::filesystem::path NativeOf(const std::string& name) const { return fs::NativePath(PathOf(name)); }

  std::string ReadRaw(const std::string& name) const {
    std::ifstream in(NativeOf(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteRaw(const std::string& name, const std::string& bytes) const {
    std::ofstream out(NativeOf(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // 编号 int, 名称 text(10), 金额 double, 日期 date-time, 备注 memo.
  static std::vector<FieldSpec> SimpleFields() {
    return {{"编号", FieldType::Int, 0},
            {"名称", FieldType::Text, 10},
            {"金额", FieldType::Double, 0},
            {"日期", FieldType::DateTime, 0},
            {"备注", FieldType::Memo, 0}};
  }

  yj::testing::TempProgramFolder m_folder;
};

}  // namespace yj::store::testing
