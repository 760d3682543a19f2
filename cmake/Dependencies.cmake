# Third-party packages come from Debian (scripts/install-deps). Their headers are SYSTEM includes
# so their warnings never fail our build.
find_package(nlohmann_json 3 CONFIG REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(fmt CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)                # SQLite::SQLite3
find_package(SDL2 CONFIG REQUIRED)            # SDL2::SDL2
find_package(OpenAL REQUIRED)                 # OpenAL::OpenAL
# Bullet's own config package is broken on Debian; CMake's FindBullet works.
find_package(Bullet REQUIRED MODULE)          # BULLET_INCLUDE_DIRS, BULLET_LIBRARIES
add_library(k9_bullet INTERFACE)
add_library(k9::bullet ALIAS k9_bullet)
target_include_directories(k9_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(k9_bullet INTERFACE ${BULLET_LIBRARIES})
# Recast/Detour ship no CMake package.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
add_library(k9_recast INTERFACE)
add_library(k9::recast ALIAS k9_recast)
target_include_directories(k9_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(K9_${lib}_LIBRARY ${lib} REQUIRED)
  target_link_libraries(k9_recast INTERFACE ${K9_${lib}_LIBRARY})
endforeach()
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

# Window-side and network libraries.
find_package(CURL REQUIRED)                   # CURL::libcurl
find_package(SDL2_image CONFIG REQUIRED)      # SDL2_image::SDL2_image
find_package(SDL2_ttf CONFIG REQUIRED)        # SDL2_ttf::SDL2_ttf
find_package(TinyGLTF REQUIRED)               # TinyGLTF::TinyGLTF (a shared library: no implementation define)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)  # OpenGL::OpenGL OpenGL::EGL
find_package(PkgConfig REQUIRED)
find_package(X11 REQUIRED)                    # X11::X11 (the real-window test talks to its X server)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)   # PkgConfig::IMGUI (static, SDL2 + OpenGL3 backends)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)       # PkgConfig::STB (implementations in -lstb)
# Test servers and tools/devserver. A shared library on Debian: always through its pkg-config flags.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)  # PkgConfig::HTTPLIB
foreach(tgt CURL::libcurl SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf PkgConfig::IMGUI PkgConfig::STB)
  get_target_property(_inc ${tgt} INTERFACE_INCLUDE_DIRECTORIES)
  if(_inc)
    set_target_properties(${tgt} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_inc}")
  endif()
endforeach()
