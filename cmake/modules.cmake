# poptoy_module(NAME DIRS dir... DEPS target... [EXCLUDE file...])
# A static library made of every .cpp in the folders (but the EXCLUDEd ones, relative to the
# source root), or an interface library while they hold none. Include paths are rooted at src/,
# so code includes "platform/core/object.h".
#
# A module sees only itself and what it depends on: it compiles against a folder of its own
# (build/layers/NAME) that links in its folders and those of the modules in DEPS, transitively,
# so an include of a module it does not depend on is not found. Code outside the modules (the
# executables, tests, tools) sees all of src/. poptoy_layers() makes those folders and the link
# checks once every module is declared.
function(poptoy_module name)
  cmake_parse_arguments(M "" "" "DIRS;DEPS;EXCLUDE" ${ARGN})
  set(sources)
  foreach(dir IN LISTS M_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  foreach(file IN LISTS M_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${file})
  endforeach()
  set(_everything "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:POPTOY_LAYER>>>:${CMAKE_SOURCE_DIR}/src>")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${_everything} PRIVATE ${CMAKE_BINARY_DIR}/layers/${name})
    target_link_libraries(${name} PUBLIC ${M_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${_everything})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
  set_target_properties(${name} PROPERTIES POPTOY_LAYER ON POPTOY_LAYER_DIRS "${M_DIRS}"
                                           POPTOY_LAYER_DEPS "${M_DEPS}")
  set_property(GLOBAL APPEND PROPERTY POPTOY_MODULES ${name})
endfunction()

# The modules among a module's declared dependencies.
function(_poptoy_layer_deps out name)
  get_target_property(deps ${name} POPTOY_LAYER_DEPS)
  set(layered_deps)
  foreach(dep IN LISTS deps)
    if(TARGET ${dep})
      get_target_property(layered ${dep} POPTOY_LAYER)
      if(layered)
        list(APPEND layered_deps ${dep})
      endif()
    endif()
  endforeach()
  set(${out} ${layered_deps} PARENT_SCOPE)
endfunction()

# The src/ folders a module sees: its own and its dependencies', transitively. A module that
# reaches itself again stops the configure, naming the circle.
function(_poptoy_layer_sees out name)
  set(seen)
  set(todo ${name})
  set(visited)
  while(todo)
    list(POP_FRONT todo m)
    if(m IN_LIST visited)
      continue()
    endif()
    list(APPEND visited ${m})
    get_target_property(dirs ${m} POPTOY_LAYER_DIRS)
    list(APPEND seen ${dirs})
    _poptoy_layer_deps(deps ${m})
    foreach(dep IN LISTS deps)
      if(dep STREQUAL name)
        set(circle ${name})
        set(at ${m})
        while(NOT at STREQUAL name)
          list(INSERT circle 1 ${at})
          set(at ${_from_${at}})
        endwhile()
        list(APPEND circle ${name})
        list(JOIN circle " -> " circle)
        message(FATAL_ERROR "The libraries depend on each other in a circle: ${circle}. Move what "
                            "the lower one uses below both (a name into state/, say) and drop the "
                            "dependency that goes up.")
      endif()
      if(NOT dep IN_LIST visited AND NOT DEFINED _from_${dep})
        set(_from_${dep} ${m})
      endif()
      list(APPEND todo ${dep})
    endforeach()
  endwhile()
  list(FILTER seen INCLUDE REGEX "^src/")
  list(REMOVE_DUPLICATES seen)
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# poptoy_layers()
# After the last module: each module's include folder, and (on the desktop) a link check per
# module with sources, built with `all`: a program made of every object of the module and
# nothing but what it depends on, so a call into a module it does not depend on fails to link.
function(poptoy_layers)
  get_property(modules GLOBAL PROPERTY POPTOY_MODULES)
  set(main ${CMAKE_BINARY_DIR}/layers/check_main.cpp)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/layers)
  file(CONFIGURE OUTPUT ${main} CONTENT "int main() { return 0; }\n")
  # A folder of code that no module declares would be built by nobody.
  set(declared)
  foreach(m IN LISTS modules)
    get_target_property(dirs ${m} POPTOY_LAYER_DIRS)
    list(APPEND declared ${dirs})
  endforeach()
  poptoy_subfolders(folders src EXCEPT platform)
  poptoy_subfolders(engine_folders src/platform)
  foreach(dir IN LISTS folders engine_folders)
    file(GLOB code ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    if(code AND NOT dir IN_LIST declared)
      message(FATAL_ERROR "${dir} belongs to no library: declare it in CMakeLists.txt with "
                          "poptoy_module(... DIRS ${dir} DEPS ...), naming the libraries it uses")
    endif()
  endforeach()
  foreach(m IN LISTS modules)
    set(root ${CMAKE_BINARY_DIR}/layers/${m})
    # Links only (a rebuilt folder drops a dependency that went): the sources stay untouched.
    file(REMOVE_RECURSE ${root})
    _poptoy_layer_sees(dirs ${m})
    foreach(dir IN LISTS dirs)
      string(REGEX REPLACE "^src/" "" rel ${dir})
      get_filename_component(parent ${root}/${rel} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${rel} SYMBOLIC)
    endforeach()
    get_target_property(type ${m} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" AND NOT EMSCRIPTEN)
      add_executable(layer_check_${m} ${main})
      set_target_properties(layer_check_${m} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layers)
      target_link_libraries(layer_check_${m} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${m}>")
    endif()
  endforeach()
endfunction()

# poptoy_subfolders(OUT PARENT [EXCEPT name...])
# The folders under PARENT (relative to the source root, "src/gameplay"), but those named.
function(poptoy_subfolders out parent)
  cmake_parse_arguments(S "" "" "EXCEPT" ${ARGN})
  file(GLOB found LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${parent}/*)
  set(dirs)
  foreach(dir IN LISTS found)
    get_filename_component(leaf ${dir} NAME)
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${dir} AND NOT leaf IN_LIST S_EXCEPT)
      list(APPEND dirs ${dir})
    endif()
  endforeach()
  list(SORT dirs)
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()

# poptoy_test(NAME DIRS dir... LIBS target... [ONE_PROCESS] [COST seconds])
# One GoogleTest executable per group of test folders; skipped while the folders are empty.
# Each test is a test entry of its own, run in a process of its own; with ONE_PROCESS the binary
# is one entry instead, so that expensive work its tests share (a generator's whole output, kept
# in a function-local static) is done once per run and not once per test.
# COST is about how long each of its entries takes: ctest starts the costliest first. It times
# every test once it has run, but a fresh build has no timings yet and would start the long
# ones last, leaving a core idle at the end while they finish.
function(poptoy_test name)
  cmake_parse_arguments(T "ONE_PROCESS" "COST" "DIRS;LIBS" ${ARGN})
  if(NOT T_COST)
    set(T_COST 1)
  endif()
  set(sources)
  foreach(dir IN LISTS T_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  # poptoy_testing answers where the tree is (support/build_paths.h).
  target_link_libraries(${name} PRIVATE ${T_LIBS} poptoy_testing GTest::gtest GTest::gmock GTest::gtest_main)
  if(T_ONE_PROCESS)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "POPTOY_TEST=1" COST ${T_COST})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                         WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                         PROPERTIES ENVIRONMENT "POPTOY_TEST=1" COST ${T_COST})
  endif()
endfunction()

# poptoy_tool(NAME SOURCES... LIBS target...)
function(poptoy_tool name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tools)
  target_link_libraries(${name} PRIVATE ${T_LIBS})
endfunction()
