// The engine's numeric property ids and the named properties they stand for.
//
// Code that configures report objects by the ids of the engine's type
// description (the printing services do) goes through SetPropertyById; the
// whole map lives in property_ids.cpp and in docs/report-engine.md. An id is
// read in the kind of the object it is set on: 4 is a band's Height but a
// font's Size.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/report/properties.h"

namespace yj::report {

struct PropertyIdEntry {
  const char* objectKind;  // ObjectKindName of the objects it applies to
  int id;
  const char* name;        // the property name (properties.h)
};

const std::vector<PropertyIdEntry>& PropertyIdMap();
// The property name of an id on an object, or nullopt when the id is unknown.
std::optional<std::string_view> PropertyNameForId(const ObjectRef& object, int id);
PropertyResult SetPropertyById(const ObjectRef& object, int id, std::string_view value);

}  // namespace yj::report
