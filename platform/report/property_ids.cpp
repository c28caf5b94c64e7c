// The map of numeric property ids to property names, one table.
#include "platform/report/property_ids.h"

#include <string>

namespace yj::report {

const std::vector<PropertyIdEntry>& PropertyIdMap() {
  static const std::vector<PropertyIdEntry> map = {
      // Report: the print-job title (both ids carry it).
      {"Report", 34, "Title"},
      {"Report", 42, "Title"},
      // Printer: margins and paper, centimetres; orientation 1 portrait, 2 landscape;
      // paper size code 256 for a size of its own.
      {"Printer", 11, "LeftMargin"},
      {"Printer", 12, "RightMargin"},
      {"Printer", 13, "TopMargin"},
      {"Printer", 14, "BottomMargin"},
      {"Printer", 15, "PaperWidth"},
      {"Printer", 16, "PaperLength"},
      {"Printer", 17, "Orientation"},
      {"Printer", 18, "PaperSize"},
      {"Printer", 20, "PaperName"},
      // Bands (report header, page footer, ...).
      {"Section", 4, "Height"},
      {"Section", 107, "RepeatOnPage"},
      // Text boxes (static and memo).
      {"Box", 10, "Width"},
      {"Box", 11, "Height"},
      {"Box", 13, "Dock"},
      {"Box", 14, "Anchor"},
      {"Box", 105, "CenterView"},
      {"Box", 106, "TextAlign"},
      {"Box", 200, "Text"},
      // Fonts of boxes and of the detail grid.
      {"Font", 4, "Size"},
      {"Font", 7, "Bold"},
      // The detail grid: 3 = column and row lines.
      {"DetailGrid", 16, "GridLines"},
      // The column title band: 2 = titles on every page.
      {"ColumnTitle", 4, "Height"},
      {"ColumnTitle", 164, "RepeatStyle"},
      // Column title cells and content cells.
      {"Cell", 3, "ForeColor"},
      {"Cell", 7, "TextAlign"},
      {"Cell", 15, "WordWrap"},
      // Group title cells over several columns.
      {"TitleGroup", 3, "ForeColor"},
      {"TitleGroup", 7, "TextAlign"},
      {"TitleGroup", 15, "WordWrap"},
      // Recordset fields: the value in the record being edited.
      {"Field", 12, "Value"},
  };
  return map;
}

std::optional<std::string_view> PropertyNameForId(const ObjectRef& object, int id) {
  const std::string kind = ObjectKindName(object);
  for (const PropertyIdEntry& e : PropertyIdMap()) {
    if (e.id == id && kind == e.objectKind) return std::string_view(e.name);
  }
  return std::nullopt;
}

PropertyResult SetPropertyById(const ObjectRef& object, int id, std::string_view value) {
  auto name = PropertyNameForId(object, id);
  if (!name) return PropertyResult{false, ObjectKindName(object) + " 没有属性号 " + std::to_string(id)};
  return SetProperty(object, *name, value);
}

}  // namespace yj::report
