// The name lists the demo-data generator splits: every list a GBK text whose
// entries are joined by "、" (the city groups by "|", each group's cities by
// "、").
#pragma once

#include <string_view>

namespace yj::maintenance {

std::string_view DemoProvinces();   // 10 provinces
std::string_view DemoCityGroups();  // 10 groups of 10 cities, parallel to the provinces
std::string_view DemoIndustries();  // 10 trade words
std::string_view DemoBrands();      // 19 brand words
std::string_view DemoSurnames();    // 20 surnames
// The three character pools of employee names: 1 (99), 2 (100), 3 (113).
std::string_view DemoNamePool(int pool);

}  // namespace yj::maintenance
