# Links with lld where the toolchain has it: the test programs carry full debug info, and GNU ld
# spends several times longer on each of them, mostly at the end of a build when little else runs.
option(K9_LLD "Link with lld when it is available" ON)
if(K9_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" K9_HAVE_LLD)
  if(K9_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  else()
    message(STATUS "lld not found: linking with the default linker")
  endif()
endif()
