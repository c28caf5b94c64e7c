# Writes the C++ source that carries a module's printed forms (script mode,
# run by yanji_embed_forms at build time; see cmake/yanji.cmake).
#
# In: FORMS (the form files joined by "|"), NAMESPACE, HEADER_NAME (how the
# code includes the header), OUT_H, OUT_CPP.
#
# A form file is a report template as docs/report-templates.md defines it:
# UTF-8 beginning with the byte-order mark, lines ending in LF. Its text,
# without the mark, becomes a raw string literal; the compiler turns the
# literal into GBK bytes like every other literal, so the program holds the
# same GBK text the loader makes of the file. Long texts are cut at line ends
# into several literals (some compilers limit one literal's length).
cmake_minimum_required(VERSION 3.25)

set(delimiter "grf")
set(chunkBytes 8000)

string(REPLACE "|" ";" forms "${FORMS}")
list(SORT forms)

set(declarations "")
set(definitions "")
set(entries "")
set(accessors "")
foreach(form IN LISTS forms)
  get_filename_component(fileName "${form}" NAME)
  get_filename_component(stem "${form}" NAME_WE)
  # claim_form -> ClaimForm
  string(REPLACE "_" ";" words "${stem}")
  set(function "")
  foreach(word IN LISTS words)
    string(SUBSTRING "${word}" 0 1 first)
    string(SUBSTRING "${word}" 1 -1 rest)
    string(TOUPPER "${first}" first)
    string(APPEND function "${first}${rest}")
  endforeach()
  if(NOT function MATCHES "^[A-Z][A-Za-z0-9]*$")
    message(FATAL_ERROR "${form}: a form file is named in lower_snake_case letters and digits")
  endif()

  file(READ "${form}" head LIMIT 3 HEX)
  if(NOT head STREQUAL "efbbbf")
    message(FATAL_ERROR "${form}: a form file is UTF-8 beginning with the byte-order mark EF BB BF")
  endif()
  file(READ "${form}" text OFFSET 3)
  if(text MATCHES "\r")
    message(FATAL_ERROR "${form}: a form file has its lines end in LF alone")
  endif()
  string(FIND "${text}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${form}: the text holds )${delimiter}\", the end of the literal that carries it")
  endif()

  set(literal "")
  set(rest "${text}")
  string(LENGTH "${rest}" length)
  while(length GREATER chunkBytes)
    string(SUBSTRING "${rest}" ${chunkBytes} -1 tail)
    string(FIND "${tail}" "\n" lineEnd)
    if(lineEnd EQUAL -1)
      break()
    endif()
    math(EXPR cut "${chunkBytes} + ${lineEnd} + 1")
    string(SUBSTRING "${rest}" 0 ${cut} chunk)
    string(SUBSTRING "${rest}" ${cut} -1 rest)
    string(APPEND literal "    R\"${delimiter}(${chunk})${delimiter}\"\n")
    string(LENGTH "${rest}" length)
  endwhile()
  string(APPEND literal "    R\"${delimiter}(${rest})${delimiter}\"")

  string(APPEND declarations "std::string_view ${function}();  // ${fileName}\n")
  string(APPEND definitions "constexpr std::string_view ${function}Text =\n${literal};\n\n")
  string(APPEND entries "    {\"${fileName}\", ${function}Text},\n")
  string(APPEND accessors "std::string_view ${function}() { return ${function}Text; }\n")
endforeach()

set(header "// Generated at build time from the form files of the module's forms/ folder
// (cmake/embed_forms.cmake): edit the form files, not this header.
#pragma once

#include <span>
#include <string_view>
#include <utility>

namespace ${NAMESPACE} {

// The GBK text of each form, by its file.
${declarations}
// Every form: its file name in forms/ and its GBK text, in name order.
std::span<const std::pair<std::string_view, std::string_view>> AllForms();

}  // namespace ${NAMESPACE}
")

set(source "// Generated at build time from the form files of the module's forms/ folder
// (cmake/embed_forms.cmake): edit the form files, not this source.
#include \"${HEADER_NAME}\"

namespace ${NAMESPACE} {

namespace {

${definitions}constexpr std::pair<std::string_view, std::string_view> Forms[] = {
${entries}};

}  // namespace

${accessors}
std::span<const std::pair<std::string_view, std::string_view>> AllForms() { return Forms; }

}  // namespace ${NAMESPACE}
")

# Each output is rewritten only when it changes, so an unchanged form
# recompiles nothing.
function(write_if_changed path content)
  set(old "")
  if(EXISTS "${path}")
    file(READ "${path}" old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE "${path}" "${content}")
  endif()
endfunction()
write_if_changed("${OUT_H}" "${header}")
write_if_changed("${OUT_CPP}" "${source}")
