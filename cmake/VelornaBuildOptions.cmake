# velorna_build_options: what every target of the project is compiled with. Every library,
# executable, test and benchmark links it (link_libraries in the top CMakeLists.txt), instead of
# flags set for the whole directory tree.
add_library(velorna_build_options INTERFACE)
target_compile_options(velorna_build_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
  $<$<BOOL:${VELORNA_WERROR}>:-Werror>)

# Qt used strictly: no implicit conversions between QString, char data and QUrl, no narrowing
# arguments of a connected slot, no Q_FOREACH or Java-style iterators, nothing deprecated in the
# Qt version the program needs; Qt's words as macros (Q_SIGNALS, Q_EMIT), so `emit`, `signals` and
# `slots` stay free for other libraries' names.
target_compile_definitions(velorna_build_options INTERFACE
  QT_NO_KEYWORDS
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_FOREACH
  QT_NO_JAVA_STYLE_ITERATORS
  QT_DISABLE_DEPRECATED_BEFORE=0x060400)

if(VELORNA_SANITIZE)
  # A target with the property VELORNA_NO_VPTR_CHECK set skips UBSan's vptr check.
  target_compile_options(velorna_build_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
    $<$<BOOL:$<TARGET_PROPERTY:VELORNA_NO_VPTR_CHECK>>:-fno-sanitize=vptr>)
  target_link_options(velorna_build_options INTERFACE -fsanitize=address,undefined)
endif()
