# The NSIS installer's script: CMake's own template, with the two languages of the programs
# instead of CMake's sixty-odd, its English texts replaced by the project's texts in both
# languages (installer_texts.nsh) and the "Open with" macros (open_with.nsh). CPack takes the
# template from CPACK_MODULE_PATH.
set(nsis_dir ${CMAKE_CURRENT_LIST_DIR})
file(READ ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in nsis_template)

# seedcraft_nsis_replace(OLD NEW): a change the template must take; a CMake whose template no
# longer has OLD stops the configuration rather than give an installer without it.
function(seedcraft_nsis_replace old new)
  string(FIND "${nsis_template}" "${old}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "CMake's NSIS template has no \"${old}\"")
  endif()
  string(REPLACE "${old}" "${new}" replaced "${nsis_template}")
  set(nsis_template "${replaced}" PARENT_SCOPE)
endfunction()

# The block of MUI_LANGUAGE lines that starts with English; a line may end in a comment.
set(language_line "[ \t]*!insertmacro MUI_LANGUAGE \"[A-Za-z]+\"[^\n]*")
string(REGEX MATCH "[ \t]*!insertmacro MUI_LANGUAGE \"English\"[^\n]*\n(${language_line}\n)+"
  nsis_languages "${nsis_template}")
if(NOT nsis_languages)
  message(FATAL_ERROR "CMake's NSIS template has no list of languages")
endif()
seedcraft_nsis_replace("${nsis_languages}" "\
  ; The first is taken on a system whose language is neither.
  !insertmacro MUI_LANGUAGE \"English\"
  !insertmacro MUI_LANGUAGE \"Russian\"
  !include /CHARSET=UTF8 \"${nsis_dir}/installer_texts.nsh\"
  !include /CHARSET=UTF8 \"${nsis_dir}/open_with.nsh\"
")
# A template that lists languages elsewhere too would keep them, and NSIS would then take one
# of those on a system that is neither Russian nor English.
string(REGEX MATCHALL "!insertmacro[ \t]+MUI_LANGUAGE[ \t]" nsis_language_lines "${nsis_template}")
list(LENGTH nsis_language_lines nsis_language_count)
if(NOT nsis_language_count EQUAL 2)
  message(FATAL_ERROR "The NSIS script has ${nsis_language_count} languages instead of English and Russian")
endif()
seedcraft_nsis_replace([=["@CPACK_NSIS_PACKAGE_NAME@ is already installed. $\n$\nDo you want to uninstall the old version before installing the new one?"]=]
  [=["$(SEEDCRAFT_ALREADY_INSTALLED)"]=])
seedcraft_nsis_replace([=["Uninstall failed."]=] [=["$(SEEDCRAFT_UNINSTALL_FAILED)"]=])
seedcraft_nsis_replace([=["Install Options" "Choose options for installing @CPACK_NSIS_PACKAGE_NAME@"]=]
  [=["$(SEEDCRAFT_OPTIONS_TITLE)" "$(SEEDCRAFT_OPTIONS_SUBTITLE)"]=])

file(WRITE ${PROJECT_BINARY_DIR}/nsis/NSIS.template.in "${nsis_template}")
set(CPACK_MODULE_PATH ${PROJECT_BINARY_DIR}/nsis)
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "!insertmacro SeedcraftRegisterOpenWith")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "!insertmacro SeedcraftRemoveOpenWith")
