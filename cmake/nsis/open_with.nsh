; torrent_editor under Explorer's "Open with" for .torrent files, for this user or for the
; machine as the installer runs (SHCTX follows its choice). The default program of .torrent,
; a torrent client's, is left alone: only a ProgID is added to the type's OpenWithProgids.

!define SEEDCRAFT_PROGID "Seedcraft.TorrentFile"
!define SEEDCRAFT_EDITOR_KEY "Software\Classes\Applications\torrent_editor.exe"
!define SEEDCRAFT_TYPE_KEY "Software\Classes\.torrent"
; SHCNE_ASSOCCHANGED with SHCNF_IDLIST: Explorer reads the associations again.
!define SEEDCRAFT_ASSOCIATIONS_CHANGED "shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)"

!macro SeedcraftRegisterOpenWith
  WriteRegStr SHCTX "Software\Classes\${SEEDCRAFT_PROGID}" "" "$(SEEDCRAFT_TORRENT_FILE)"
  WriteRegStr SHCTX "Software\Classes\${SEEDCRAFT_PROGID}\DefaultIcon" "" \
    "$INSTDIR\torrent_editor.exe,0"
  WriteRegStr SHCTX "Software\Classes\${SEEDCRAFT_PROGID}\shell\open\command" "" \
    '"$INSTDIR\torrent_editor.exe" "%1"'
  WriteRegNone SHCTX "${SEEDCRAFT_TYPE_KEY}\OpenWithProgids" "${SEEDCRAFT_PROGID}"

  WriteRegStr SHCTX "${SEEDCRAFT_EDITOR_KEY}" "FriendlyAppName" "$(SEEDCRAFT_EDITOR_NAME)"
  WriteRegStr SHCTX "${SEEDCRAFT_EDITOR_KEY}\DefaultIcon" "" "$INSTDIR\torrent_editor.exe,0"
  WriteRegStr SHCTX "${SEEDCRAFT_EDITOR_KEY}\SupportedTypes" ".torrent" ""
  WriteRegStr SHCTX "${SEEDCRAFT_EDITOR_KEY}\shell\open\command" "" \
    '"$INSTDIR\torrent_editor.exe" "%1"'
  System::Call "${SEEDCRAFT_ASSOCIATIONS_CHANGED}"
!macroend

; Takes back only what the installer wrote: other programs' values under .torrent stay, and the
; type's keys go only when nothing else is left in them.
!macro SeedcraftRemoveOpenWith
  DeleteRegValue SHCTX "${SEEDCRAFT_TYPE_KEY}\OpenWithProgids" "${SEEDCRAFT_PROGID}"
  DeleteRegKey /ifempty /ifnovalues SHCTX "${SEEDCRAFT_TYPE_KEY}\OpenWithProgids"
  DeleteRegKey /ifempty /ifnovalues SHCTX "${SEEDCRAFT_TYPE_KEY}"
  DeleteRegKey SHCTX "Software\Classes\${SEEDCRAFT_PROGID}"
  DeleteRegKey SHCTX "${SEEDCRAFT_EDITOR_KEY}"
  System::Call "${SEEDCRAFT_ASSOCIATIONS_CHANGED}"
!macroend
