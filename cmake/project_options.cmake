# One place for the language level, the warnings and the sanitizers; every target links it.
add_library(seedcraft_options INTERFACE)
target_compile_features(seedcraft_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
# GCC and Clang (mingw-w64 included) take the same warning flags; MSVC has its own.
set(SEEDCRAFT_GNU_LIKE "$<CXX_COMPILER_ID:GNU,Clang,AppleClang>")
target_compile_options(seedcraft_options INTERFACE
  "$<${SEEDCRAFT_GNU_LIKE}:-Wall;-Wextra;-Wpedantic>"
  "$<$<CXX_COMPILER_ID:MSVC>:/W4;/permissive-;/utf-8>")
# CI turns them into errors; a user's newer compiler may warn where CI's does not.
if(SEEDCRAFT_WERROR)
  target_compile_options(seedcraft_options INTERFACE
    "$<$<COMPILE_LANGUAGE:CXX>:$<${SEEDCRAFT_GNU_LIKE}:-Werror>$<$<CXX_COMPILER_ID:MSVC>:/WX>>")
endif()
target_compile_definitions(seedcraft_options INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_FOREACH)

if((SEEDCRAFT_SANITIZE OR SEEDCRAFT_TSAN) AND NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  message(FATAL_ERROR "The sanitizer builds need GCC or Clang")
endif()

if(SEEDCRAFT_SANITIZE)
  target_compile_options(seedcraft_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(seedcraft_options INTERFACE -fsanitize=address,undefined)
endif()

if(SEEDCRAFT_TSAN)
  target_compile_options(seedcraft_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(seedcraft_options INTERFACE -fsanitize=thread)
endif()

# Coverage feedback for libFuzzer in every library the targets link; the targets add the
# fuzzer's main themselves.
if(SEEDCRAFT_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "The fuzz build needs Clang's libFuzzer")
endif()
if(SEEDCRAFT_FUZZ)
  target_compile_options(seedcraft_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
