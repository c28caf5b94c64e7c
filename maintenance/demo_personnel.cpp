// Demo departments and roster.
#include "maintenance/demo_personnel.h"

#include "maintenance/demo_names.h"
#include "maintenance/fill_change.h"
#include "personnel/personnel_tables.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/text/date_time.h"
#include "platform/text/delimited_text.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "shell/books/book_tables.h"
#include "shell/books/table_access.h"
#include "shell/books/tree_nodes.h"
#include "shell/books/unread_table_text.h"

namespace yj::maintenance {

namespace {

std::string PersonnelFolder() { return shell::ProgramFolderPath(shell::PersonnelFolderName); }
std::string DepartmentTablePath() { return fs::JoinPath(PersonnelFolder(), personnel::DepartmentTableName); }
std::string RosterTablePath() { return fs::JoinPath(PersonnelFolder(), personnel::RosterTableName); }

// Every demo value is drawn here as a uniform whole number with both bounds included: Draw(random,
// 1, 6) gives any of 1 to 6.
int Draw(std::mt19937& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

template <std::size_t N>
std::string_view Pick(std::mt19937& random, const std::string_view (&choices)[N]) {
  // Pick draws a 1-based position and steps back one. For the six Positions, a draw of 4 picks
  // choices[3], 会计.
  return choices[static_cast<std::size_t>(Draw(random, 1, static_cast<int>(N)) - 1)];
}

bool AddDepartment(store::Table& table, std::string_view title, int value, int level, int mark = 0) {
  // The record's fields in table order are the title, two zeros, the running 项目数值 value, the 标志
  // mark (3 only for the root) and the 层次 level.
  return table.AddRecord({title, 0, 0, value, mark, level});
}

// One row per department name at `level`; the running value moves on.
bool AddDemoDepartmentRows(store::Table& table, const std::vector<std::string>& names, int& value, int level) {
  for (const auto& name : names) {
    // The value is raised before each add, so rows number on from their parent. After the root at
    // 1, its six departments take 2 to 7.
    if (!AddDepartment(table, text::Trim(name), ++value, level)) return false;
  }
  return true;
}

store::OpenOptions Options(const shell::PasswordEntry& databasePassword) {
  store::OpenOptions options;
  // Every table of these steps opens with the deciphered database password.
  options.password = shell::DecipherPassword(databasePassword);
  return options;
}

// The end of a fill: closed and kept when every write went, else the
// change rolled back with the table's reason.
shell::Outcome Finish(FillChange& change, store::Table& table, bool filled) {
  // The change is kept only when every add went and the close succeeded. A failed close falls
  // through to the roll-back with its own error.
  if (filled && table.Close()) return change.Commit();
  // The table's own error comes first; when it has none, the store's last error is used.
  std::string why = table.LastError().empty() ? store::LastStoreError() : table.LastError();
  table.DiscardChanges();  // no part of the fill is stored by the close
  (void)table.Close();     // the failure above is the one said
  return change.Failed(std::move(why));
}

}  // namespace

std::vector<std::string> DemoDepartmentNames() {
  return text::SplitText("办公室、企管部、财务部、行政部、企划部、劳资部", "、");
}

shell::Outcome GenerateDemoDepartments(const shell::PasswordEntry& databasePassword) {
  const std::vector<std::string> departments = DemoDepartmentNames();
  const std::vector<std::string> provinces = text::SplitText(DemoProvinces(), "、");
  const std::vector<std::string> cityGroups = text::SplitText(DemoCityGroups(), "|");

  FillChange change;
  if (shell::Outcome begun = change.Begin({PersonnelFolder()}); !begun) return begun;
  store::Table table;
  if (shell::Outcome opened = change.Open(table, DepartmentTablePath(), Options(databasePassword), true); !opened)
    return opened;
  int value = 1;
  // The root takes value 1, and its six departments take 2 to 7 at level 2. Both && chains stop at
  // the first failed add.
  bool ok = AddDepartment(table, "集团总部", value, 1, 3) && AddDemoDepartmentRows(table, departments, value, 2);
  // There are four provinces, two branches each, and two factories per branch: 1 + 6 + 8 × (1 + 6
  // + 2 × 7) = 175 rows. The indexes need at least four provinces and city groups, and two cities
  // in each group.
  for (std::size_t p = 0; ok && p < 4; ++p) {
    const std::vector<std::string> cities = text::SplitText(cityGroups[p], "、");
    for (std::size_t b = 0; ok && b < 2; ++b) {
      // A branch is named by province and city b, at level 1; its departments sit at level 3,
      // under it.
      ok = AddDepartment(table, text::Trim(provinces[p]) + cities[b] + "分公司", ++value, 1) &&
           AddDemoDepartmentRows(table, departments, value, 3);
      for (std::size_t f = 0; ok && f < 2; ++f) {
        // Factory names use cities[f], not the branch's city. So both branches of a province hold
        // factories named after the province's first two cities.
        ok = AddDepartment(table, text::Trim(cities[f]) + "第" + text::IntToText(static_cast<int>(f + 1)) + "制造厂",
                           ++value, 2) &&
             AddDemoDepartmentRows(table, departments, value, 3);
      }
    }
  }
  return Finish(change, table, ok);
}

shell::Outcome GenerateDemoRoster(const shell::PasswordEntry& databasePassword, std::mt19937& random) {
  static constexpr std::string_view Positions[] = {"经理", "出纳", "采购", "会计", "文秘", "工人"};
  static constexpr std::string_view Educations[] = {"本科", "博士", "研究生", "中专", "高中", "小学"};
  static constexpr std::string_view Majors[] = {"财务", "企业管理", "营销", "心理学", "医学", "艺术"};
  static constexpr std::string_view Posts[] = {"管理", "工人", "财务", "营销"};
  static constexpr std::string_view Titles[] = {"高级", "中级", "教授", "副教授"};
  static constexpr std::string_view Nations[] = {"汉族", "维吾尔", "壮族", "布依族", "藏族", "苗族"};
  static constexpr std::string_view Marriages[] = {"已婚", "未婚", "离异", "丧偶"};
  static constexpr std::string_view Sexes[] = {"男", "女"};
  static constexpr std::string_view Origins[] = {"冀", "晋", "辽", "苏", "浙", "鲁"};
  static constexpr std::string_view Heights[] = {"1.6", "1.7", "1.8", "1.9", "1.72", "1.78"};
  static constexpr std::string_view Weights[] = {"50kg", "55kg", "60kg", "65kg", "70kg", "63kg"};
  constexpr std::string_view MailDomain = "@example.com";
  constexpr std::string_view RegionCode = "32";
  constexpr std::string_view AreaCode = "0571";

  // The 26 letters are split on backslashes; six drawn with repetition make a mail name.
  const std::vector<std::string> letters =
      text::SplitText("q\\w\\e\\r\\t\\y\\u\\i\\o\\p\\a\\s\\d\\f\\g\\h\\j\\k\\l\\z\\x\\c\\v\\b\\n\\m", "\\");
  // An employee's name is one draw from each pool, joined in pool order.
  const std::vector<std::string> pools[3] = {text::SplitText(DemoNamePool(1), "、"),
                                             text::SplitText(DemoNamePool(2), "、"),
                                             text::SplitText(DemoNamePool(3), "、")};
  const std::vector<std::string> provinces = text::SplitText(DemoProvinces(), "、");

  // A department of a damaged record would get no employees, and the tree
  // reads as none over one: the demo roster is not made, naming the table.
  {
    shell::BookTable opened = shell::OpenBookTable(DepartmentTablePath(), databasePassword);
    const store::Counted all = opened ? opened->Count() : store::Counted{};
    if (all && all.damagedRecords > 0)
      return shell::DamagedRecordsRefusal(DepartmentTablePath(), all.damagedRecords, "不能加载演示数据");
  }
  // The department tree is read before the change begins, so a failed read leaves the roster as it
  // was.
  const auto departments = shell::ReadTreeTable(DepartmentTablePath(), databasePassword);
  if (!departments)
    return shell::Outcome::Failure(
        "不能打开部门表：" + fs::ShownPath(DepartmentTablePath()) + "（" + store::LastStoreError() + "）",
        shell::ErrorIcon);

  FillChange change;
  if (shell::Outcome begun = change.Begin({PersonnelFolder()}); !begun) return begun;
  store::Table table;
  if (shell::Outcome opened = change.Open(table, RosterTablePath(), Options(databasePassword), true); !opened)
    return opened;
  // Dates count back from today's whole day; floor drops the time of day.
  const double today = std::floor(text::Today());
  auto yearsBefore = [&](int low, int high) {
    return store::Value::Date(text::AddYears(today, -Draw(random, low, high)));
  };
  auto pick = [&](const std::vector<std::string>& list) {
    return list[static_cast<std::size_t>(Draw(random, 1, static_cast<int>(list.size())) - 1)];
  };

  // The counter rises even when the add fails. It goes to field 1 as text, so with 150 leaves the
  // employees are numbered 10000 to 10449.
  int counter = 10000;
  bool ok = true;
  for (int item = 0; ok && item < static_cast<int>(departments->size()); ++item) {
    // Only leaves get employees. In the 175-row tree these are the 150 department rows; the root,
    // the branches and the factories are passed over.
    if (shell::TreeNodeHasChildren(*departments, item)) continue;
    const std::string path = shell::GetTreeNodePath(*departments, item);
    for (int n = 0; ok && n < 3; ++n) {
      // A failed add or number write ends the fill before anything else is drawn for that
      // employee.
      ok = table.AddBlankRecord() && table.Write(1, text::IntToText(counter));
      ++counter;
      if (!ok) break;
      std::string mail;
      for (int l = 0; l < 6; ++l) mail += pick(letters);
      // A column the design lacks is passed over; a write that fails stops the fill.
      const auto put = [&](std::string_view field, const store::Value& value) {
        // ok only ever falls. A failed write keeps it false even if later writes go, and the loops
        // end at their next check.
        if (table.FieldPosition(field) > 0) ok = table.Write(field, value) && ok;
      };
      // The name goes to the second field by position, whatever that field is called.
      put(table.FieldName(2), pick(pools[0]) + pick(pools[1]) + pick(pools[2]));
      put("部门", path);
      put("在职职位", Pick(random, Positions));
      put("文化程度", Pick(random, Educations));
      put("所学专业", Pick(random, Majors));
      put("岗位", Pick(random, Posts));
      put("出生年月", yearsBefore(18, 40));
      put("职称", Pick(random, Titles));
      put("民族", Pick(random, Nations));
      put("婚况", Pick(random, Marriages));
      put("性别", Pick(random, Sexes));
      put("籍贯", Pick(random, Origins));
      put("身高", Pick(random, Heights));
      put("体重", Pick(random, Weights));
      put("入党团时间", yearsBefore(2, 6));
      put("入本单位时间", yearsBefore(1, 20));
      put("参加工作时间", yearsBefore(1, 40));
      // Only the first three provinces are ever drawn as the former employer.
      put("原工作单位", provinces[static_cast<std::size_t>(Draw(random, 1, 3) - 1)]);
      // The bank number is "6222" plus six and then five digits, 15 characters in all.
      put("银行帐号",
                  "6222" + text::IntToText(Draw(random, 100000, 900000)) + text::IntToText(Draw(random, 10000, 90000)));
      put("养老保险帐号",
                  text::IntToText(Draw(random, 40000, 49000)) + text::IntToText(Draw(random, 40000, 49000)));
      put("医疗保险帐号",
                  text::IntToText(Draw(random, 30000, 38000)) + text::IntToText(Draw(random, 30000, 38000)));
      // The ID number is "32" plus two eight-digit draws, 18 digits in all.
      put("身份证号码", std::string(RegionCode) + text::IntToText(Draw(random, 10000000, 49000000)) +
                                    text::IntToText(Draw(random, 40000000, 49000000)));
      // The mobile number is "13", one digit, then eight digits: 11 digits in all.
      put("手机号码",
                  "13" + text::IntToText(Draw(random, 1, 9)) + text::IntToText(Draw(random, 10000000, 90000000)));
      put("电子邮件", mail + std::string(MailDomain));
      // The home phone is the area code, a hyphen and seven digits, for example 0571-1234567.
      put("住宅电话", std::string(AreaCode) + "-" + text::IntToText(Draw(random, 1000000, 9000000)));
    }
  }
  return Finish(change, table, ok);
}

shell::Outcome GeneratePersonnelDemoData(const shell::PasswordEntry& databasePassword, std::mt19937& random) {
  // Departments come first, because the roster reads the department tree this step has just
  // written.
  const shell::Outcome departments = GenerateDemoDepartments(databasePassword);
  if (!departments) return departments;
  // A failed roster is returned on its own; the departments' leftovers are joined only to a
  // success.
  shell::Outcome roster = GenerateDemoRoster(databasePassword, random);
  // What either step left for the next start is said together.
  if (roster && !departments.message.empty())
    roster.message = departments.message + (roster.message.empty() ? "" : "；" + roster.message);
  return roster;
}

}  // namespace yj::maintenance
