# Outside libraries, all from Debian packages, each wrapped in an imported or interface target.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PQ REQUIRED IMPORTED_TARGET libpq)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
pkg_check_modules(SECRET REQUIRED IMPORTED_TARGET libsecret-1)
# The object system under the toolkit's GTK: the print command watches the GTK print job's signals.
pkg_check_modules(GOBJECT REQUIRED IMPORTED_TARGET gobject-2.0)
find_package(ZLIB REQUIRED)
# The streaming XML parser of the bank-file reader (the same library the toolkit's XML uses).
find_package(EXPAT REQUIRED)

# Debian ships no CMake targets for wxWidgets: wrap what wx-config reports.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base adv xml html)
add_library(wx_gui INTERFACE)
target_include_directories(wx_gui SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(wx_gui INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(wx_gui INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(wx_gui INTERFACE ${wxWidgets_LIBRARIES})
add_library(wx::gui ALIAS wx_gui)

if(KOB_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()

# Logic libraries use only the widget library's base (strings, dates, XML, files): same flags as
# the GUI build so objects mix freely, but linked against the base libraries alone, so their tests
# run without a display.
execute_process(COMMAND ${wxWidgets_CONFIG_EXECUTABLE} --libs base,xml
  OUTPUT_VARIABLE WX_BASE_LIBS OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(WX_BASE_LIBS UNIX_COMMAND "${WX_BASE_LIBS}")
add_library(wx_base INTERFACE)
target_include_directories(wx_base SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(wx_base INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(wx_base INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(wx_base INTERFACE ${WX_BASE_LIBS})
add_library(wx::base ALIAS wx_base)
