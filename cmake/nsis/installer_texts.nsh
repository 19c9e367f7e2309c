; The installer's own texts in its two languages; Modern UI brings the rest of its pages'.
; The installer speaks Russian on a Russian system and English everywhere else.

LangString SEEDCRAFT_ALREADY_INSTALLED ${LANG_ENGLISH} "$(^Name) is already installed.$\n$\nDo you want to uninstall the old version before installing the new one?"
LangString SEEDCRAFT_ALREADY_INSTALLED ${LANG_RUSSIAN} "$(^Name) уже установлен.$\n$\nУдалить старую версию перед установкой новой?"
LangString SEEDCRAFT_UNINSTALL_FAILED ${LANG_ENGLISH} "Uninstall failed."
LangString SEEDCRAFT_UNINSTALL_FAILED ${LANG_RUSSIAN} "Не удалось удалить старую версию."
LangString SEEDCRAFT_OPTIONS_TITLE ${LANG_ENGLISH} "Install Options"
LangString SEEDCRAFT_OPTIONS_TITLE ${LANG_RUSSIAN} "Параметры установки"
LangString SEEDCRAFT_OPTIONS_SUBTITLE ${LANG_ENGLISH} "Choose options for installing $(^Name)"
LangString SEEDCRAFT_OPTIONS_SUBTITLE ${LANG_RUSSIAN} "Выберите параметры установки $(^Name)"

; What Explorer's "Open with" shows for the editor and for the file type it registers.
LangString SEEDCRAFT_EDITOR_NAME ${LANG_ENGLISH} "Torrent Editor"
LangString SEEDCRAFT_EDITOR_NAME ${LANG_RUSSIAN} "Редактирование торрента"
LangString SEEDCRAFT_TORRENT_FILE ${LANG_ENGLISH} "Torrent file"
LangString SEEDCRAFT_TORRENT_FILE ${LANG_RUSSIAN} "Торрент-файл"
