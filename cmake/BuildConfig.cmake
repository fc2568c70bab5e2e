# Reads Config.xcconfig (KEY = value lines) into a compiled-in dictionary.
# A missing file or key is not an error here: Config stops the app at the first read of a
# missing key, with a message that says how to fix it.
set(ORBEL_XCCONFIG "${CMAKE_SOURCE_DIR}/Config.xcconfig")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ORBEL_XCCONFIG}")

set(_entries "")
if(EXISTS "${ORBEL_XCCONFIG}")
  file(STRINGS "${ORBEL_XCCONFIG}" _lines ENCODING UTF-8)
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^[ \t]*//" OR NOT _line MATCHES "=")
      continue()
    endif()
    string(REGEX MATCH "^[ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*=[ \t]?(.*)$" _m "${_line}")
    if(NOT _m)
      continue()
    endif()
    set(_key "${CMAKE_MATCH_1}")
    set(_value "${CMAKE_MATCH_2}")
    # Values are taken as written (no trimming beyond the one space after "="), so a value of
    # blanks stays blanks; escape for a C++ raw-free string literal.
    string(REPLACE "\\" "\\\\" _value "${_value}")
    string(REPLACE "\"" "\\\"" _value "${_value}")
    string(APPEND _entries "        {QStringLiteral(\"${_key}\"), QStringLiteral(\"${_value}\")},\n")
  endforeach()
endif()
string(APPEND _entries "        {QStringLiteral(\"CFBundleShortVersionString\"), QStringLiteral(\"${PROJECT_VERSION}\")},\n")

set(ORBEL_BUILD_CONFIG_CPP "${CMAKE_BINARY_DIR}/generated/BuildConfigDictionary.cpp")
file(CONFIGURE OUTPUT "${ORBEL_BUILD_CONFIG_CPP}" CONTENT "// Generated from Config.xcconfig by cmake/BuildConfig.cmake. Do not edit.
#include <QHash>
#include <QString>

const QHash<QString, QString> &orbelBuildConfigDictionary()
{
    static const QHash<QString, QString> dictionary{
${_entries}    };
    return dictionary;
}
")
