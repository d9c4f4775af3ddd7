# Writes the revision ids of the program's components and the compiler's name into OUTPUT, touching it only when
# they changed. Runs on every build; outside a git checkout every id is a fixed placeholder.
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -DCOMPILER_ID=... -P git_version.cmake

set(placeholder "0000000")
find_package(Git QUIET)

# A source tree without its own .git may still lie inside some other checkout; its history is not ours.
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --show-toplevel
                  WORKING_DIRECTORY "${SOURCE_DIR}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE toplevel ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(toplevel "${toplevel}" REALPATH)
  get_filename_component(source_real "${SOURCE_DIR}" REALPATH)
  if(NOT status EQUAL 0 OR NOT toplevel STREQUAL source_real)
    set(GIT_FOUND FALSE)
  endif()
endif()

function(revision_of result)
  set(id "${placeholder}")
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%H -- ${ARGN}
                    WORKING_DIRECTORY "${SOURCE_DIR}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE hash ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(status EQUAL 0 AND hash MATCHES "^[0-9a-f]+$")
      string(SUBSTRING "${hash}" 0 7 id)
    endif()
  endif()
  set(${result} "${id}" PARENT_SCOPE)
endfunction()

revision_of(application_id app resources)
revision_of(infrastructure_id CMakeLists.txt cmake scripts tests/CMakeLists.txt tests/run_test.sh)
revision_of(toolkit_id vtl_toolkit)

if(COMPILER_ID STREQUAL "GNU")
  set(compiler_name "gcc")
else()
  string(TOLOWER "${COMPILER_ID}" compiler_name)
endif()

set(content "// Written by the build (vtl_toolkit/cmake/git_version.cmake).
#include \"vtl/build_info.h\"
#include \"vtl/git_version.h\"

const std::map<std::string, std::string> git_version::_versions = {
    {\"application\", \"${application_id}\"},
    {\"vtl_infrastructure\", \"${infrastructure_id}\"},
    {\"vtl_toolkit\", \"${toolkit_id}\"},
};

const char* const vtl::build_info::compiler_name = \"${compiler_name}\";
const char* const vtl::build_info::compiler_version = __VERSION__;
")

if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
endif()
if(NOT content STREQUAL previous)
  file(WRITE "${OUTPUT}" "${content}")
endif()
