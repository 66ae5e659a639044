# What every Windows target of the project shares, set in this one place: the Windows API
# settings (velmora::windows_api) and the program's version (velmora::version), a header and
# a manifest written from project(VERSION). Included from the top CMakeLists.txt in the WIN32
# build, before the Windows libraries.

# Unicode entry points, a lean <windows.h> without min/max macros, and Windows 10 as the target
# version. Public wherever it is linked: Win32 records (TOOLINFOW among them) change layout with
# the target version, so every file that shares them must see the same definitions.
add_library(windows_api INTERFACE)
add_library(velmora::windows_api ALIAS windows_api)
target_compile_definitions(windows_api INTERFACE
  UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00)

# resources/version.h.in and resources/velmora.manifest.in filled in with the version; the
# resource script and the About dialog's text include the header.
set(velmora_version_dir ${PROJECT_BINARY_DIR}/version)
configure_file(${PROJECT_SOURCE_DIR}/resources/version.h.in ${velmora_version_dir}/version.h @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/velmora.manifest.in
  ${velmora_version_dir}/velmora.manifest @ONLY)
# Named velmora_version: a target called "version" would hide the system's version library
# (GetFileVersionInfoW) from every target that links it by that name.
add_library(velmora_version INTERFACE)
add_library(velmora::version ALIAS velmora_version)
target_include_directories(velmora_version INTERFACE ${velmora_version_dir})
