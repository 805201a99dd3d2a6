# Installs the GIFT parser from the npm registry (npm ci, from the lock file) into DEST, unless
# the lock file there is already the one of SOURCE. Run as the set-up step of the tests that
# use it:  cmake -DSOURCE=<tests/gift> -DDEST=<build dir> -DNPM=<npm> -P install_parser.cmake
if(NOT NPM)
  message(FATAL_ERROR "npm is missing: scripts/install-deps installs nodejs and npm")
endif()
file(SHA256 "${SOURCE}/package-lock.json" wanted)
if(EXISTS "${DEST}/package-lock.json" AND EXISTS "${DEST}/node_modules/gift-pegjs/package.json")
  file(SHA256 "${DEST}/package-lock.json" installed)
  if(wanted STREQUAL installed)
    return()
  endif()
endif()
file(MAKE_DIRECTORY "${DEST}")
file(COPY "${SOURCE}/package.json" "${SOURCE}/package-lock.json" DESTINATION "${DEST}")
execute_process(COMMAND "${NPM}" ci --no-audit --no-fund --loglevel=error
  WORKING_DIRECTORY "${DEST}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${DEST}/package-lock.json")
  message(FATAL_ERROR "npm ci of the GIFT parser failed (status ${status})")
endif()
