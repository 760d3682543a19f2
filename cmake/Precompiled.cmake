# k9_precompile_headers(<folder>...): each C++ target below the folders with a few sources precompiles
# the standard library and JSON headers that nearly every file includes; parsing them was most of a
# debug build's time. Targets that link the test framework precompile it too. K9_PCH=OFF (the asan
# preset) builds without, so a file that forgets an include still fails somewhere.
option(K9_PCH "Precompile the headers most files include" ON)

set(K9_PCH_HEADERS
  <algorithm> <array> <chrono> <cmath> <cstdint> <filesystem> <functional> <map> <memory> <optional>
  <set> <sstream> <string> <string_view> <unordered_map> <utility> <variant> <vector>
  <nlohmann/json.hpp>)

function(k9_precompile_headers)
  if(NOT K9_PCH)
    return()
  endif()
  foreach(dir ${ARGN})
    _k9_collect_targets(${PROJECT_SOURCE_DIR}/${dir} targets)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(NOT type STREQUAL "STATIC_LIBRARY" AND NOT type STREQUAL "EXECUTABLE")
        continue()
      endif()
      get_target_property(sources ${target} SOURCES)
      list(FILTER sources INCLUDE REGEX "\\.cpp$")
      list(LENGTH sources count)
      # Building the header costs about as much as two files; below four it does not pay.
      if(count LESS 4)
        continue()
      endif()
      set(headers ${K9_PCH_HEADERS})
      get_target_property(libs ${target} LINK_LIBRARIES)
      if(libs MATCHES "GTest::")
        list(APPEND headers <gtest/gtest.h>)
      endif()
      target_precompile_headers(${target} PRIVATE ${headers})
      # Lets ccache cache files built with the header (it also needs sloppiness pch_defines,time_macros).
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -fpch-preprocess)
      endif()
    endforeach()
  endforeach()
endfunction()
