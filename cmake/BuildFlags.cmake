# Debian's hardening flags (dpkg-buildflags, with every hardening feature: stack protector,
# fortified functions, read-only relocations and immediate binding) for optimised builds, so
# the programs in the package are built as Debian builds its own. Sanitizer and debug builds
# keep their flags: fortified functions need optimisation and get in the sanitizers' way.
option(PLATTERIX_DEBIAN_BUILDFLAGS "Compile and link optimised builds with dpkg-buildflags' flags" ON)

set(platterix_optimised_build_types Release RelWithDebInfo MinSizeRel)
find_program(PLATTERIX_DPKG_BUILDFLAGS dpkg-buildflags)
if(PLATTERIX_DEBIAN_BUILDFLAGS AND NOT PLATTERIX_SANITIZE
   AND CMAKE_BUILD_TYPE IN_LIST platterix_optimised_build_types)
  if(NOT PLATTERIX_DPKG_BUILDFLAGS)
    message(WARNING "dpkg-buildflags not found (package dpkg-dev): built without Debian's hardening flags")
  else()
    # The build type chooses optimisation and debug information; the source folder maps to "."
    # in the debug information.
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all"
                "DEB_CXXFLAGS_MAINT_STRIP=-g -O2" ${PLATTERIX_DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      set(platterix_debian_${kind} ${flags})
    endforeach()
    add_compile_options(${platterix_debian_CPPFLAGS} ${platterix_debian_CXXFLAGS})
    add_link_options(${platterix_debian_LDFLAGS})
    message(STATUS "Debian build flags: ${platterix_debian_CPPFLAGS} ${platterix_debian_CXXFLAGS} "
                   "| ${platterix_debian_LDFLAGS}")
  endif()
endif()
