// Today's birthdays on the roster: the employees whose birth date (in the
// field named by 生日提示窗/出生年月 of the personnel vedi.ini, default
// "出生年月") falls on today's month and day, with the age they reach.
// An empty or unreadable birth date is never listed; 29 February is
// listed only in years that have it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/result.h"
#include "shell/session/password_material.h"

namespace yj::personnel {

inline constexpr std::string_view BirthdaySection = "生日提示窗";
inline constexpr std::string_view BirthdayKey = "出生年月";
inline constexpr std::string_view BirthdayFieldUnknownText =
    "数据库对出生年月的认知失败，如果你已修改出生年月在数据库中的名称，请点本窗口顶端的生日设置手动链接";

struct Birthday {
  std::string name;  // 姓名
  int age = 0;       // current year - birth year
  bool operator==(const Birthday&) const = default;
};

// The birth-date field name of the settings.
std::string BirthdayFieldName(std::string_view personnelFolder);

// The birthdays on `today` (a date serial), in record order. Fails with
// BirthdayFieldUnknownText when the roster has no field named `fieldName`
// (or is not there), and with the reason when the roster is there but does
// not open. A date field is read as a date, any other field as text
// converted to a date. The damaged records passed over are said in
// `leftOut`, as by ReadRosterEmployees.
using BirthdayList = Result<std::vector<Birthday>>;
// Whether `fieldName` may be linked as the birth date: a date field of the
// roster, or a text field whose every filled value reads as a date. The
// refusal names the field ("“姓名”不是日期字段，不能作为出生年月"; a field the
// roster lacks: "花名册中没有“生日”字段"); "" when it may.
std::string CheckBirthdayField(std::string_view rosterPath, const shell::PasswordEntry& databasePassword,
                               std::string_view fieldName);
BirthdayList ListBirthdays(std::string_view rosterPath, const shell::PasswordEntry& databasePassword,
                           std::string_view fieldName, double today, std::string& leftOut);

}  // namespace yj::personnel
