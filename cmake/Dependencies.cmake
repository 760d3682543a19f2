# Third-party packages come from Debian (scripts/install-deps). Their headers are SYSTEM includes
# so their warnings never fail our build.
find_package(nlohmann_json 3 CONFIG REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(fmt CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)                # SQLite::SQLite3
find_package(SDL2 CONFIG REQUIRED)            # SDL2::SDL2
find_package(OpenAL REQUIRED)                 # OpenAL::OpenAL
if(K9_BUILD_TESTS)
  find_package(GTest CONFIG REQUIRED)
endif()
if(K9_BUILD_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()

foreach(tgt nlohmann_json::nlohmann_json glm::glm fmt::fmt SDL2::SDL2 OpenAL::OpenAL SQLite::SQLite3)
  get_target_property(_inc ${tgt} INTERFACE_INCLUDE_DIRECTORIES)
  if(_inc)
    set_target_properties(${tgt} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_inc}")
  endif()
endforeach()
