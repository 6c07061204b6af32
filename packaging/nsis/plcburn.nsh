; What the installer CPack makes (windows.cmake) adds to CPack's own script: the Start-menu entries of
; the window and of the user guides, and the .wpg association, which opens a double-clicked program in
; the window. Included at the top of the script; the installer's and the uninstaller's sections insert
; the macros. This file starts with a byte-order mark, so that makensis reads it as UTF-8 (the Chinese
; guide's entry and the file type's name). SHCTX is the machine's registry for an install for all users
; (the installer asks to run as administrator), the user's otherwise, as for CPack's uninstall entry.

; The window's entry, with its own icon (the executable's), beside the uninstaller's. None for
; plcburn.exe: a console program is started from a console. Each user guide's entry, named in the
; guide's language, opens its HTML page in the program Windows opens .html files with, so that the
; guide is at hand without starting the window.
!macro PlcburnCreateShortcut
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\plcburn.lnk" "$INSTDIR\plcburn-gui.exe" "" "$INSTDIR\plcburn-gui.exe" 0
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\使用说明.lnk" "$INSTDIR\docs\guide.zh-CN.html"
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\User guide (English).lnk" "$INSTDIR\docs\guide.en.html"
!macroend

; In the folder the uninstaller names in $MUI_TEMP.
!macro PlcburnDeleteShortcut
  Delete "$SMPROGRAMS\$MUI_TEMP\plcburn.lnk"
  Delete "$SMPROGRAMS\$MUI_TEMP\使用说明.lnk"
  Delete "$SMPROGRAMS\$MUI_TEMP\User guide (English).lnk"
!macroend

!define PLCBURN_PROGID "plcburn.wpg"
!define PLCBURN_OPEN_KEY "Software\Classes\${PLCBURN_PROGID}\shell\open\command"

!macro PlcburnWriteAssociation
  WriteRegStr SHCTX "Software\Classes\.wpg" "" "${PLCBURN_PROGID}"
  ; Listed under "Open with" even when the user has picked another program for .wpg files.
  WriteRegStr SHCTX "Software\Classes\.wpg\OpenWithProgids" "${PLCBURN_PROGID}" ""
  WriteRegStr SHCTX "Software\Classes\${PLCBURN_PROGID}" "" "PLC梯形图文件"
  WriteRegStr SHCTX "Software\Classes\${PLCBURN_PROGID}\DefaultIcon" "" "$INSTDIR\plcburn-gui.exe,0"
  WriteRegStr SHCTX "${PLCBURN_OPEN_KEY}" "" '"$INSTDIR\plcburn-gui.exe" "%1"'
  ; Explorer shows the new icon and verb at once, not after the next logon.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!macroend

; Removes the association only while it still opens this copy: a copy installed elsewhere since then,
; or another program the user gave .wpg files to, keeps it.
!macro PlcburnRemoveAssociation
  ReadRegStr $0 SHCTX "${PLCBURN_OPEN_KEY}" ""
  StrCmp $0 '"$INSTDIR\plcburn-gui.exe" "%1"' 0 plcburn_association_kept
  DeleteRegKey SHCTX "Software\Classes\${PLCBURN_PROGID}"
  DeleteRegValue SHCTX "Software\Classes\.wpg\OpenWithProgids" "${PLCBURN_PROGID}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.wpg\OpenWithProgids"
  ReadRegStr $0 SHCTX "Software\Classes\.wpg" ""
  StrCmp $0 "${PLCBURN_PROGID}" 0 plcburn_association_removed
  DeleteRegValue SHCTX "Software\Classes\.wpg" ""
plcburn_association_removed:
  DeleteRegKey /ifempty SHCTX "Software\Classes\.wpg"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
plcburn_association_kept:
!macroend
