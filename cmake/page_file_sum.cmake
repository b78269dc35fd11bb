# The expected checksum of the shipped page file data/VERDANTO.CRD, as a generated header
# page_file_sum.h: `page_file_sum`, the data-file checksum (the sum of each byte XOR its
# position mod 256), and `page_file_size`. The header is made again whenever the page file
# changes, so an edited page file can never meet a stale sum.
#
# Included from a CMakeLists.txt it defines the INTERFACE library verdanto_page_file_sum,
# whose include directory holds the header. Run as a script it writes the header:
#   cmake -DPAGE_FILE=... -DOUTPUT=... -P page_file_sum.cmake

# The checksum is defined for files of up to 32767 bytes.
set(VERDANTO_PAGE_FILE_LIMIT 32768)

function(verdanto_check_page_file_size file)
  file(SIZE "${file}" size)
  if(size GREATER_EQUAL VERDANTO_PAGE_FILE_LIMIT)
    message(FATAL_ERROR "${file} holds ${size} bytes; the page file must stay below "
                        "${VERDANTO_PAGE_FILE_LIMIT} bytes for its checksum. Shorten it.")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT EXISTS "${PAGE_FILE}")
    message(FATAL_ERROR "The page file ${PAGE_FILE} is missing; its checksum cannot be computed.")
  endif()
  verdanto_check_page_file_size("${PAGE_FILE}")
  file(SIZE "${PAGE_FILE}" size)
  file(READ "${PAGE_FILE}" hex HEX)
  string(REGEX MATCHALL ".." bytes "${hex}")
  set(sum 0)
  set(position 0)
  foreach(byte IN LISTS bytes)
    math(EXPR sum "${sum} + (0x${byte} ^ ${position})")
    math(EXPR position "(${position} + 1) % 256")
  endforeach()
  file(WRITE "${OUTPUT}"
    "// Made by cmake/page_file_sum.cmake from the shipped page file; do not edit.\n"
    "#pragma once\n\n#include <cstdint>\n\n"
    "// The data-file checksum of the page file the program ships with.\n"
    "inline constexpr int32_t page_file_sum = ${sum};\n"
    "inline constexpr long page_file_size = ${size};\n")
  return()
endif()

set(page_file ${PROJECT_SOURCE_DIR}/data/VERDANTO.CRD)
set(page_sum_dir ${PROJECT_BINARY_DIR}/generated/page_file_sum)
set(page_sum_header ${page_sum_dir}/page_file_sum.h)
verdanto_check_page_file_size("${page_file}")

add_custom_command(
  OUTPUT ${page_sum_header}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${page_sum_dir}
  COMMAND ${CMAKE_COMMAND} -DPAGE_FILE=${page_file} -DOUTPUT=${page_sum_header}
          -P ${PROJECT_SOURCE_DIR}/cmake/page_file_sum.cmake
  DEPENDS ${page_file} ${PROJECT_SOURCE_DIR}/cmake/page_file_sum.cmake
  COMMENT "Computing the checksum of data/VERDANTO.CRD"
  VERBATIM)
add_custom_target(verdanto_page_file_sum_header DEPENDS ${page_sum_header})

add_library(verdanto_page_file_sum INTERFACE)
target_include_directories(verdanto_page_file_sum INTERFACE ${page_sum_dir})
add_dependencies(verdanto_page_file_sum verdanto_page_file_sum_header)
