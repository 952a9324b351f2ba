# libmdb built with the fuzz flags from Debian's own mdbtools source package (fuzz/run.sh downloads it
# with apt-get source; no other copy is used), standing in for the system's
# PkgConfig::LIBMDB. The system's configured mdbtools.h is used (it describes the same release
# and the structures Debian's library was built with); mdbprivate.h comes from the tree.
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
file(GLOB qv_mdb_sources ${QV_MDBTOOLS_SOURCE}/src/libmdb/*.c)
list(FILTER qv_mdb_sources EXCLUDE REGEX "fakeglib\\.c$")
if(NOT qv_mdb_sources)
  message(FATAL_ERROR "No libmdb sources under ${QV_MDBTOOLS_SOURCE}/src/libmdb")
endif()
file(WRITE ${CMAKE_BINARY_DIR}/mdbver/mdbver.h
  "#define MDB_FULL_VERSION \"mdbtools v1.0.0 (fuzz build)\"\n#define MDB_VERSION_NO \"1.0.0\"\n")
add_library(qv_mdb_instrumented STATIC ${qv_mdb_sources})
target_include_directories(qv_mdb_instrumented PRIVATE ${QV_MDBTOOLS_SOURCE}/include ${CMAKE_BINARY_DIR}/mdbver)
target_compile_definitions(qv_mdb_instrumented PRIVATE _GNU_SOURCE HAVE_GLIB=1 HAVE_G_MEMDUP2=1 HAVE_ICONV=1
                                                       HAVE_FMEMOPEN=1
                                                       TLS=_Thread_local ICONV_CONST=)
target_compile_options(qv_mdb_instrumented PRIVATE -w)
target_link_libraries(qv_mdb_instrumented PUBLIC PkgConfig::GLIB)

add_library(PkgConfig::LIBMDB INTERFACE IMPORTED)
set_target_properties(PkgConfig::LIBMDB PROPERTIES INTERFACE_LINK_LIBRARIES qv_mdb_instrumented)
