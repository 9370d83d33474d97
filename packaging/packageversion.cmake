# Included by cpack as it makes the package (CPACK_PROJECT_CONFIG_FILE), so the version is that
# of the tree at that moment, not when the build was configured: the project's version, then
# the number of commits and the commit, "0.1.0+git128.9f1a9b8". The count grows with every
# commit, so dpkg takes each new build for a newer package and apt-get installs it. A tree
# without git history (an exported source tree) is the project's version alone, or what
# -DFRONTDESK_PACKAGE_VERSION=... gave when the build was configured.
if(CPACK_FRONTDESK_PACKAGE_VERSION)
    set(version "${CPACK_FRONTDESK_PACKAGE_VERSION}")
else()
    set(version "${CPACK_FRONTDESK_BASE_VERSION}")
    # The history must be the tree's own, not that of a repository it was unpacked in.
    execute_process(COMMAND git -C "${CPACK_FRONTDESK_SOURCE_DIR}" rev-parse --show-toplevel
        OUTPUT_VARIABLE toplevel OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    file(REAL_PATH "${CPACK_FRONTDESK_SOURCE_DIR}" source)
    if(toplevel)
        file(REAL_PATH "${toplevel}" toplevel)
    endif()
    execute_process(COMMAND git -C "${CPACK_FRONTDESK_SOURCE_DIR}" rev-list --count HEAD
        OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE count_failed ERROR_QUIET)
    execute_process(COMMAND git -C "${CPACK_FRONTDESK_SOURCE_DIR}" rev-parse --short HEAD
        OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE commit_failed ERROR_QUIET)
    if(toplevel STREQUAL source AND count_failed EQUAL 0 AND commit_failed EQUAL 0
       AND count MATCHES "^[0-9]+$" AND commit MATCHES "^[0-9a-f]+$")
        string(APPEND version "+git${count}.${commit}")
    else()
        message(STATUS "No git history in ${CPACK_FRONTDESK_SOURCE_DIR}: the package is version "
                       "${version}")
    endif()
endif()
set(CPACK_PACKAGE_VERSION "${version}")
set(CPACK_DEBIAN_PACKAGE_VERSION "${version}")
