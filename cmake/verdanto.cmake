# Helpers shared by the folders' CMakeLists.

# verdanto_glob(VAR DIR): the .cpp files of DIR (not its subfolders), re-read when files come or go.
function(verdanto_glob var dir)
  file(GLOB found CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# verdanto_edition(TARGET N): compile TARGET for edition N (1 or 2). The edition picks one
# constant table of settings in sim/edition.h; nothing else looks at the number.
function(verdanto_edition target n)
  target_compile_definitions(${target} PRIVATE VERDANTO_EDITION=${n})
endfunction()

# verdanto_edition_program(PROGRAM N LIBRARY): the program PROGRAM<N> of edition N, made of the
# folder's main.cpp and LIBRARY, that edition's build of the folder's other sources (which
# brings the edition's definition with it).
function(verdanto_edition_program program n library)
  add_executable(${program}${n} ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  target_link_libraries(${program}${n} PRIVATE ${library})
endfunction()

# verdanto_add_gtest(NAME SOURCES... LIBS ...): one GoogleTest executable registered with CTest,
# with the tests' support library (tests/support).
function(verdanto_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} verdanto_test_support GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  include(GoogleTest)
  # Test discovery splits a list value into separate properties, so each variable goes
  # through a property of its own.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES
    ENVIRONMENT "VERDANTO_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    ENVIRONMENT_MODIFICATION "VERDANTO_BINARY_DIR=set:${PROJECT_BINARY_DIR}")
endfunction()

# verdanto_add_subfolders(): add every subfolder of the current folder that has a CMakeLists.txt.
function(verdanto_add_subfolders)
  file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(entry ${entries})
    if(IS_DIRECTORY ${entry} AND EXISTS ${entry}/CMakeLists.txt)
      add_subdirectory(${entry})
    endif()
  endforeach()
endfunction()

# verdanto_backend(LIBS...): in a backend's folder under platform/backends/, the folder's .cpp
# files join the run-time's library (verdanto_dos), with the libraries only that backend uses.
function(verdanto_backend)
  verdanto_glob(sources ${CMAKE_CURRENT_SOURCE_DIR})
  target_sources(verdanto_dos PRIVATE ${sources})
  if(ARGN)
    target_link_libraries(verdanto_dos PRIVATE ${ARGN})
  endif()
endfunction()

# verdanto_backend_module(NAME LIBS...): in a backend's folder under platform/backends/, the
# folder's .cpp files make the module NAME.so (the target verdanto_NAME) that the run-time loads
# when the backend is chosen (platform/dos/backend.h), with the libraries only that backend uses.
# It is built with the run-time, into the build's modules folder, and calls back into the
# program that loads it.
function(verdanto_backend_module name)
  verdanto_glob(sources ${CMAKE_CURRENT_SOURCE_DIR})
  add_library(verdanto_${name} MODULE ${sources})
  set_target_properties(verdanto_${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${VERDANTO_BUILT_MODULES}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(verdanto_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(ARGN)
    target_link_libraries(verdanto_${name} PRIVATE ${ARGN})
  endif()
  add_dependencies(verdanto_dos verdanto_${name})
  install(TARGETS verdanto_${name} LIBRARY DESTINATION ${VERDANTO_INSTALL_MODULEDIR}
          PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()
