# The Windows program velmora.exe, and velmora_windows_target(), the build settings that it
# shares with every Windows test binary (the Windows API settings, static runtime, embedded
# resources).
# Included from Src/ in the WIN32 build only.
enable_language(RC)

# Settings for any Windows executable of the project. The resources carry the manifest that
# selects common controls 6, so a test binary gets the same SysLink and visual styles as the
# program.
function(velmora_windows_target target)
  set(rc ${PROJECT_SOURCE_DIR}/resources/velmora.rc)
  target_sources(${target} PRIVATE ${rc})
  # windres writes no dependency file: name the files the .rc embeds, so editing one rebuilds.
  # The manifest and version.h are written into velmora::version's directory, which the resource
  # compiler searches for the files the script names.
  set_property(SOURCE ${rc} TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS
    ${velmora_version_dir}/velmora.manifest
    ${velmora_version_dir}/version.h
    ${PROJECT_SOURCE_DIR}/resources/velmora.ico
    ${PROJECT_SOURCE_DIR}/resources/imgback.bmp)
  target_link_libraries(${target} PRIVATE comctl32 velmora::windows_api velmora::version)
  # Sources are UTF-8 with Chinese literals; MinGW reads UTF-8 already. Static linking (no
  # runtime DLL beside the executable) comes from the toolchain file.
  if(MSVC)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:/utf-8>)
  endif()
  velmora_warnings(${target})
endfunction()

# A Windows GUI program of the project: velmora_windows_program(target SOURCES ... LIBS ...).
# Its entry is wWinMain.
function(velmora_windows_program target)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} WIN32 ${arg_SOURCES})
  velmora_windows_target(${target})
  target_link_libraries(${target} PRIVATE ${arg_LIBS})
  if(NOT MSVC)
    # MinGW needs -municode to pick the wide startup code that calls wWinMain.
    target_link_options(${target} PRIVATE -municode)
  endif()
endfunction()

# The program minus its entry: the main window, its handlers, the system-menu hook and the
# failure catcher. The in-process tests link it; velmora.exe adds the entry.
add_library(app STATIC
  ${PROJECT_SOURCE_DIR}/Src/clipboard.cpp
  ${PROJECT_SOURCE_DIR}/Src/failure.cpp
  ${PROJECT_SOURCE_DIR}/Src/handlers.cpp
  ${PROJECT_SOURCE_DIR}/Src/main_window.cpp
  ${PROJECT_SOURCE_DIR}/Src/system_menu.cpp)
add_library(velmora::app ALIAS app)
target_include_directories(app PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(app PUBLIC velmora::check velmora::control velmora::toolkit velmora::winapi
                                 velmora::endpoints velmora::version)
velmora_warnings(app)

velmora_windows_program(velmora SOURCES ${PROJECT_SOURCE_DIR}/Src/main.cpp LIBS velmora::app)
# build/windows/velmora.exe: one well-known place for the run script and the black-box tests.
set_target_properties(velmora PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
