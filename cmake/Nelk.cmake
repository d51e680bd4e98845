# Project-wide helpers: warnings, sanitizers, tests, benchmarks, fuzzers and installation.

set(NELK_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

set(NELK_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

# Warnings as errors and the sanitizers for our own code.
function(nelk_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC 12's flow-based warnings give false reports inside the standard library's
  # own code at -O2/-O3 (GCC bugs 105329, 105651); optimised builds keep them
  # visible but not fatal. -Wrestrict fires on every `"text" + std::string` there
  # and says nothing about our code, so GCC 12 leaves it out of optimised builds.
  # The test build (Debug) keeps every warning an error.
  set(gnu_opt $<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>)
  set(gnu12_opt $<AND:${gnu_opt},$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>)
  target_compile_options(${target} PRIVATE
    $<${gnu_opt}:-Wno-error=restrict -Wno-error=maybe-uninitialized -Wno-error=array-bounds
                 -Wno-error=stringop-overflow -Wno-error=stringop-overread>
    $<${gnu12_opt}:-Wno-restrict>)
  if(NELK_SANITIZE)
    target_compile_options(${target} PRIVATE ${NELK_SANITIZE_FLAGS})
    target_link_options(${target} PRIVATE ${NELK_SANITIZE_FLAGS})
  endif()
endfunction()

# nelk_sources(VAR [FOLDER dir] [SHELLS WX_VAR [file...]] [EXCEPT file...]): every *.cpp of the
# current source folder (or of its subfolder dir) in VAR, but the files EXCEPT names (a program's
# entry, the exports of a shared library); with SHELLS, the wx shells (*_wx.cpp and the files
# named after WX_VAR) go to WX_VAR instead. Every library with a folder of its own takes its
# sources this way, so a file added to the folder is built without a list to edit; a program's
# or module's entry and a test executable name their files.
function(nelk_sources var)
  cmake_parse_arguments(S "" "FOLDER" "SHELLS;EXCEPT" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(S_FOLDER)
    cmake_path(ABSOLUTE_PATH S_FOLDER BASE_DIRECTORY ${dir} OUTPUT_VARIABLE dir)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(name ${S_EXCEPT})
    list(REMOVE_ITEM sources ${dir}/${name})
  endforeach()
  if(S_SHELLS)
    list(POP_FRONT S_SHELLS wx_var)
    set(shells ${sources})
    list(FILTER shells INCLUDE REGEX "_wx\\.cpp$")
    list(FILTER sources EXCLUDE REGEX "_wx\\.cpp$")
    foreach(name ${S_SHELLS})
      list(REMOVE_ITEM sources ${dir}/${name})
      list(APPEND shells ${dir}/${name})
    endforeach()
    set(${wx_var} ${shells} PARENT_SCOPE)
  endif()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()

# nelk_area_includes(TARGET AREA...): TARGET and what links it may include the headers of each
# AREA, spelled from the source root ("model/settings.h"). Every area has an include root of its
# own in the build tree that holds only a link to the area's folder, so a target reaches the
# areas it names and those of the libraries it links; an include of any other area fails to
# compile. tools/check-layers.sh lists which areas each area may use.
function(nelk_area_includes target)
  get_target_property(type ${target} TYPE)
  set(scope PUBLIC)
  if(type STREQUAL INTERFACE_LIBRARY)
    set(scope INTERFACE)
  endif()
  foreach(area ${ARGN})
    string(REPLACE "/" "_" name ${area})
    set(root ${CMAKE_BINARY_DIR}/include/${name})
    set(link ${root}/${area})
    set(points "")
    if(IS_SYMLINK ${link})
      file(READ_SYMLINK ${link} points)
    endif()
    if(NOT points STREQUAL ${CMAKE_SOURCE_DIR}/${area})
      get_filename_component(parent ${link} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${area} ${link} SYMBOLIC)
    endif()
    target_include_directories(${target} ${scope} ${root})
  endforeach()
endfunction()

# nelk_quiet_system_leaks(target): in the sanitized build, the target's leak
# checker skips leaks that lie wholly inside system libraries
# (cmake/system_leaks.supp); our own leaks still report.
function(nelk_quiet_system_leaks target)
  if(NOT NELK_SANITIZE)
    return()
  endif()
  set(list ${NELK_CMAKE_DIR}/system_leaks.supp)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  file(READ ${list} NELK_SYSTEM_LEAKS)
  set(source ${CMAKE_BINARY_DIR}/generated/system_leaks.cpp)
  configure_file(${NELK_CMAKE_DIR}/system_leaks.cpp.in ${source} @ONLY)
  target_sources(${target} PRIVATE ${source})
endfunction()

# The installed program folder, relative to the prefix. nelk finds everything
# it loads beside itself, so the folder is installed whole.
set(NELK_INSTALL_DIR lib/nelk CACHE STRING "The installed program folder, relative to the install prefix")

# Every target of a folder and of the folders below it.
function(nelk_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    nelk_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The install rules of the program folder (component "nelk"): every program
# and library built into build/bin goes into NELK_INSTALL_DIR, finding its
# siblings there, so a new plug-in is installed without a rule of its own;
# a target with the property NELK_INSTALLED_ELSEWHERE brings its own rule.
# <prefix>/bin/nelk links to the program.
function(nelk_install_program_folder)
  nelk_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL EXECUTABLE)
      get_target_property(out ${t} RUNTIME_OUTPUT_DIRECTORY)
    elseif(type STREQUAL SHARED_LIBRARY OR type STREQUAL MODULE_LIBRARY)
      get_target_property(out ${t} LIBRARY_OUTPUT_DIRECTORY)
    else()
      continue()
    endif()
    get_target_property(elsewhere ${t} NELK_INSTALLED_ELSEWHERE)
    if(out STREQUAL NELK_BIN_DIR AND NOT elsewhere)
      set_target_properties(${t} PROPERTIES INSTALL_RPATH "$ORIGIN")
      install(TARGETS ${t} RUNTIME DESTINATION ${NELK_INSTALL_DIR} COMPONENT nelk
        LIBRARY DESTINATION ${NELK_INSTALL_DIR} COMPONENT nelk)
    endif()
  endforeach()
  file(RELATIVE_PATH link ${CMAKE_INSTALL_PREFIX}/bin ${CMAKE_INSTALL_PREFIX}/${NELK_INSTALL_DIR}/nelk)
  set(code [=[
    set(bin "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")
    file(MAKE_DIRECTORY "${bin}")
    message(STATUS "Installing: ${bin}/nelk -> @link@")
    file(CREATE_LINK "@link@" "${bin}/nelk" SYMBOLIC)
  ]=])
  string(CONFIGURE "${code}" code @ONLY)
  install(CODE "${code}" COMPONENT nelk)
endfunction()

# nelk_add_test(NAME src... [LIBS lib...] [GUI] [ENV VAR=VALUE...] [TIMEOUT s])
# A GoogleTest executable under build/tests; GUI tests need the X display
# that `make test` provides and run with leak checks off (GTK's own
# allocations drown them).
function(nelk_add_test name)
  cmake_parse_arguments(T "GUI" "TIMEOUT" "LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  nelk_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${NELK_TEST_BIN_DIR})
  target_compile_definitions(${name} PRIVATE
    NELK_SOURCE_DIR="${CMAKE_SOURCE_DIR}" NELK_BIN_DIR="${NELK_BIN_DIR}/"
    NELK_TEST_BIN_DIR="${NELK_TEST_BIN_DIR}/")
  set(env ${T_ENV})
  set(lock "")
  if(T_GUI)
    list(APPEND env "ASAN_OPTIONS=detect_leaks=0")
    # One GUI test at a time on the display; ctest queues them itself, so a
    # waiting test's time does not count against its timeout.
    set(lock RESOURCE_LOCK nelk_display LABELS gui)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${NELK_TEST_BIN_DIR}
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT} ${lock})
endfunction()

# nelk_add_plugin(NAME src... [OUTPUT_NAME name] [OUTPUT_DIRECTORY dir] [LIBS lib...] [DEFINITIONS def...])
# A plug-in library, loaded by file name ("NAME.so" unless OUTPUT_NAME says
# otherwise) from the program folder unless OUTPUT_DIRECTORY says otherwise.
# Hidden visibility and the boundary's version script make it export exactly
# the three functions of plugin/abi/plugin_abi.h; what it links stays inside.
function(nelk_add_plugin name)
  cmake_parse_arguments(P "" "OUTPUT_NAME;OUTPUT_DIRECTORY" "LIBS;DEFINITIONS" ${ARGN})
  if(NOT P_OUTPUT_NAME)
    set(P_OUTPUT_NAME ${name})
  endif()
  if(NOT P_OUTPUT_DIRECTORY)
    set(P_OUTPUT_DIRECTORY ${NELK_BIN_DIR})
  endif()
  set(map ${CMAKE_SOURCE_DIR}/plugin/abi/plugin.map)
  add_library(${name} MODULE ${P_UNPARSED_ARGUMENTS})
  nelk_target_defaults(${name})
  target_link_libraries(${name} PRIVATE nelk_plugin_abi ${P_LIBS})
  target_compile_definitions(${name} PRIVATE ${P_DEFINITIONS})
  target_link_options(${name} PRIVATE -Wl,--version-script=${map} -Wl,--exclude-libs,ALL -Wl,--no-undefined)
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${P_OUTPUT_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${P_OUTPUT_DIRECTORY}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${map})
endfunction()

# nelk_add_plugin_folder(NAME LIB ENTRY): a plug-in's folder as its three targets. LIB, static
# so that the tests link its classes, holds the folder's window-free sources; LIB_wx its shells
# (*_wx.cpp), apart so that the window-free tests need no display; both over the class library,
# with hidden visibility. NAME is the plug-in itself, ENTRY over both (nelk_add_plugin).
function(nelk_add_plugin_folder name lib entry)
  nelk_sources(sources SHELLS wx_sources EXCEPT ${entry})
  file(RELATIVE_PATH area ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  add_library(${lib} STATIC ${sources})
  nelk_area_includes(${lib} ${area})
  target_link_libraries(${lib} PUBLIC plugin_common)
  add_library(${lib}_wx STATIC ${wx_sources})
  target_link_libraries(${lib}_wx PUBLIC ${lib} plugin_common_wx)
  foreach(target ${lib} ${lib}_wx)
    set_target_properties(${target} PROPERTIES
      POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    nelk_target_defaults(${target})
  endforeach()
  nelk_add_plugin(${name} ${entry} LIBS ${lib}_wx ${lib} plugin_common_wx)
endfunction()

# nelk_add_bench(NAME command...): a benchmark that `make bench` runs in order.
function(nelk_add_bench name)
  add_custom_target(bench_${name} COMMAND ${ARGN} USES_TERMINAL
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_property(GLOBAL APPEND PROPERTY NELK_BENCHES bench_${name})
endfunction()

# nelk_add_fuzzer(NAME src... [LIBS lib...] [CORPUS dir...]): a libFuzzer target
# that `make fuzz` runs for FUZZ_SECONDS, starting from the CORPUS folders. In
# the test build, NAME_replay feeds every file of those folders (seeds and every
# input that once crashed) once to the same target, as the test NAME.Replay.
function(nelk_add_fuzzer name)
  cmake_parse_arguments(F "" "" "LIBS;CORPUS" ${ARGN})
  if(NOT NELK_FUZZ)
    if(NELK_TESTS)
      add_executable(${name}_replay ${F_UNPARSED_ARGUMENTS} ${CMAKE_SOURCE_DIR}/cmake/fuzz/replay.cpp)
      target_link_libraries(${name}_replay PRIVATE ${F_LIBS})
      target_include_directories(${name}_replay PRIVATE ${CMAKE_SOURCE_DIR})
      set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${NELK_TEST_BIN_DIR})
      nelk_target_defaults(${name}_replay)
      add_test(NAME ${name}.Replay COMMAND ${name}_replay ${F_CORPUS} WORKING_DIRECTORY ${NELK_TEST_BIN_DIR})
      set_property(GLOBAL APPEND PROPERTY NELK_FUZZ_REPLAYS ${name}_replay)
    endif()
    return()
  endif()
  add_executable(${name} ${F_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set(corpus ${CMAKE_BINARY_DIR}/fuzz/corpus_${name})
  add_custom_target(fuzz_${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${corpus}
    COMMAND $<TARGET_FILE:${name}> -max_total_time=${NELK_FUZZ_SECONDS} ${corpus} ${F_CORPUS}
    DEPENDS ${name} USES_TERMINAL WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set_property(GLOBAL APPEND PROPERTY NELK_FUZZERS fuzz_${name})
  set_property(GLOBAL APPEND PROPERTY NELK_FUZZ_PROGRAMS ${name})
endfunction()

# The targets of this project that `targets` link, directly or not, and themselves.
function(nelk_linked_closure out)
  set(todo ${ARGN})
  set(done "")
  while(todo)
    list(POP_FRONT todo t)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" t "${t}")
    if(t IN_LIST done OR NOT TARGET ${t})
      continue()
    endif()
    get_target_property(imported ${t} IMPORTED)
    get_target_property(type ${t} TYPE)
    if(imported OR type STREQUAL INTERFACE_LIBRARY)
      continue()
    endif()
    list(APPEND done ${t})
    foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(libs ${t} ${prop})
      if(libs)
        list(APPEND todo ${libs})
      endif()
    endforeach()
  endwhile()
  set(${out} ${done} PARENT_SCOPE)
endfunction()

# The test FuzzTargets.CompileWithClang: every source of the fuzz targets and of
# what they link goes through the fuzz build's compiler (syntax only), so the
# test build catches what would stop `make fuzz`.
function(nelk_add_fuzz_compiler_check)
  get_property(replays GLOBAL PROPERTY NELK_FUZZ_REPLAYS)
  if(NOT replays)
    return()
  endif()
  nelk_linked_closure(targets ${replays})
  find_program(NELK_FUZZ_CLANG clang++)
  if(NOT NELK_FUZZ_CLANG)
    set(NELK_FUZZ_CLANG clang++-missing-run-tools-setup-debian.sh)
  endif()
  set(jobs 4)
  add_test(NAME FuzzTargets.CompileWithClang
    COMMAND ${NELK_CMAKE_DIR}/fuzz/clang_syntax.sh ${CMAKE_BINARY_DIR} ${NELK_FUZZ_CLANG} ${jobs} ${targets})
  set_tests_properties(FuzzTargets.CompileWithClang PROPERTIES PROCESSORS ${jobs} TIMEOUT 600)
endfunction()

# Called once at the end of the top-level list: the aggregate targets and the
# program folder's install rules.
function(nelk_finish_targets)
  nelk_install_program_folder()
  get_property(benches GLOBAL PROPERTY NELK_BENCHES)
  add_custom_target(bench)
  set(prev "")
  foreach(b ${benches})
    add_dependencies(bench ${b})
    if(prev)
      add_dependencies(${b} ${prev}) # one at a time, so they do not disturb each other
    endif()
    set(prev ${b})
  endforeach()
  nelk_add_fuzz_compiler_check()
  get_property(fuzzers GLOBAL PROPERTY NELK_FUZZERS)
  get_property(programs GLOBAL PROPERTY NELK_FUZZ_PROGRAMS)
  add_custom_target(fuzzers) # builds every fuzz target
  if(programs)
    add_dependencies(fuzzers ${programs})
  endif()
  add_custom_target(fuzz)
  set(prev "")
  foreach(f ${fuzzers})
    add_dependencies(fuzz ${f})
    if(prev)
      add_dependencies(${f} ${prev})
    endif()
    set(prev ${f})
  endforeach()
endfunction()

# Adds every child folder of the current source folder that has a CMakeLists.txt,
# in name order; the folders named as arguments come first.
function(nelk_add_child_dirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(first ${ARGN})
    list(REMOVE_ITEM children ${first})
  endforeach()
  list(PREPEND children ${ARGN})
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
