# The catalog's categories: the category rows of assets/models.tsv, checked and written into
# generated/catalog_table.h, which the game and its tools compile in (src/state/Catalog.h reads
# it). The table is the one place their number, names, counts and rules are written; a change
# to it configures the build again.
set(_catalog_table ${CMAKE_SOURCE_DIR}/assets/models.tsv)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_catalog_table})
set(POPTOY_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)

file(STRINGS ${_catalog_table} _catalog_lines)
set(_rows "")
set(_state "before")  # before, then categories (after their header), then done (at the toys')
set(_count 0)
set(_line_no 0)
set(_known_rules turns-over soft-sound own-materials hides-swatches)
foreach(_line IN LISTS _catalog_lines)
  math(EXPR _line_no "${_line_no} + 1")
  string(STRIP "${_line}" _line)
  if(_line STREQUAL "" OR _line MATCHES "^#")
    continue()
  endif()
  if(_state STREQUAL "before")
    if(NOT _line STREQUAL "category\tname\tmodels\tbubbles\tstyle\tfinish\trules")
      message(FATAL_ERROR "assets/models.tsv:${_line_no}: the table opens with the category header "
                          "(category name models bubbles style finish rules, tab-separated)")
    endif()
    set(_state "categories")
    continue()
  endif()
  if(_line MATCHES "^category\tindex\t")
    set(_state "done")
    break()
  endif()
  set(_where "assets/models.tsv:${_line_no}")
  if(NOT _line MATCHES "^([0-9]+)\t([^\t]+)\t([0-9]+)\t([0-9]+)-([0-9]+)\t([a-z]+)\t([a-z]+)\t([-a-z,]+)$")
    message(FATAL_ERROR "${_where}: a category row is: number, name, models, bubbles lo-hi, style, finish, "
                        "rules (seven tab-separated cells)")
  endif()
  set(_number ${CMAKE_MATCH_1})
  set(_name "${CMAKE_MATCH_2}")
  set(_models ${CMAKE_MATCH_3})
  set(_lo ${CMAKE_MATCH_4})
  set(_hi ${CMAKE_MATCH_5})
  set(_style ${CMAKE_MATCH_6})
  set(_finish ${CMAKE_MATCH_7})
  set(_rules ${CMAKE_MATCH_8})
  if(NOT _number EQUAL _count)
    message(FATAL_ERROR "${_where}: category ${_number} is out of order (expected ${_count})")
  endif()
  if(_name MATCHES "[\"\\\\]")
    message(FATAL_ERROR "${_where}: a category name has no quotes or backslashes")
  endif()
  if(_models LESS 1 OR _lo LESS 1 OR _hi LESS _lo)
    message(FATAL_ERROR "${_where}: a category holds at least one model, and its bubbles run from lo to hi")
  endif()
  if(NOT _style MATCHES "^(flat|bold)$" OR NOT _finish MATCHES "^(matte|glossy)$")
    message(FATAL_ERROR "${_where}: style is flat or bold, finish matte or glossy")
  endif()
  set(_flags "")
  if(NOT _rules STREQUAL "-")
    string(REPLACE "," ";" _rule_list "${_rules}")
    foreach(_rule IN LISTS _rule_list)
      if(NOT _rule IN_LIST _known_rules)
        message(FATAL_ERROR "${_where}: unknown rule '${_rule}' (the rules are ${_known_rules})")
      endif()
    endforeach()
  else()
    set(_rule_list "")
  endif()
  foreach(_rule IN LISTS _known_rules)
    if(_rule IN_LIST _rule_list)
      string(APPEND _flags ", true")
    else()
      string(APPEND _flags ", false")
    endif()
  endforeach()
  set(_bold false)
  if(_style STREQUAL "bold")
    set(_bold true)
  endif()
  set(_glossy false)
  if(_finish STREQUAL "glossy")
    set(_glossy true)
  endif()
  string(APPEND _rows "    {\"${_name}\", ${_models}, ${_lo}, ${_hi}, ${_bold}, ${_glossy}${_flags}},\n")
  math(EXPR _count "${_count} + 1")
endforeach()
if(NOT _state STREQUAL "done" OR _count EQUAL 0)
  message(FATAL_ERROR "assets/models.tsv: the category rows come first, then the toys' header")
endif()

file(CONFIGURE OUTPUT ${POPTOY_GENERATED_DIR}/catalog_table.h CONTENT
"// Made by the build from the category rows of assets/models.tsv (cmake/catalog.cmake); edit the table.
#pragma once

struct CatalogCategory {
  const char* name;
  int models;
  int bubbles_min, bubbles_max;
  bool bold;    // style: bold, else flat
  bool glossy;  // finish: glossy, else matte
  bool turns_over, soft_sound, own_materials, hides_swatches;
};

inline constexpr CatalogCategory kCatalogCategories[] = {
${_rows}};
" @ONLY)
