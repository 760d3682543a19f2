# Every first-party target links k9::options: warnings, -Werror in dev, sanitizers in asan,
# and includes relative to the repository root.
add_library(k9_options INTERFACE)
add_library(k9::options ALIAS k9_options)
target_include_directories(k9_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(k9_options INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough
  $<$<BOOL:${K9_WERROR}>:-Werror>)
if(K9_SANITIZE)
  target_compile_options(k9_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
    # clang 14's function-type check cannot place its prologue data on split coroutine bodies
    # ("Cannot represent a difference across sections"); gcc has no such check.
    $<$<CXX_COMPILER_ID:Clang>:-fno-sanitize=function>)
  target_link_options(k9_options INTERFACE -fsanitize=address,undefined)
endif()

# k9_engine_module(<name> <sources...>): one static library per engine module, engine::<name>.
function(k9_engine_module name)
  add_library(engine_${name} STATIC ${ARGN})
  add_library(engine::${name} ALIAS engine_${name})
  target_link_libraries(engine_${name} PUBLIC k9::options)
endfunction()
