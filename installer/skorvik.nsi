; The Windows installer: Skorvik.exe and skorvik-cli.exe into Program Files, the folder on the
; system PATH, a Start-menu shortcut, an uninstaller and an entry in the list of installed
; programs. A 64-bit installer, since the programs are.
; makensis -DPROGRAM=path\to\Skorvik.exe -DCLI=path\to\skorvik-cli.exe
;          -DPATH_HELPER=path\to\skorvik-path.exe -DOUTFILE=path\to\setup.exe -DVERSION=0.1.0.0
;          skorvik.nsi
;
; PATH is edited by skorvik-path.exe, not here: NSIS strings end at 1024 characters, and a
; system PATH is often longer.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Skorvik"

Name "Skorvik"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Skorvik"
RequestExecutionLevel admin
ShowInstDetails nevershow
ShowUninstDetails nevershow

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File "${PROGRAM}"
    File "${CLI}"
    File "${PATH_HELPER}"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    ExecWait '"$INSTDIR\skorvik-path.exe" add "$INSTDIR"' $0
    StrCmp $0 0 +2
        MessageBox MB_OK|MB_ICONEXCLAMATION "$INSTDIR is not on PATH: call skorvik-cli.exe by its full path." /SD IDOK
    CreateShortcut "$SMPROGRAMS\Skorvik.lnk" "$INSTDIR\Skorvik.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Skorvik"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Skorvik.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    ExecWait '"$INSTDIR\skorvik-path.exe" remove "$INSTDIR"'
    Delete "$SMPROGRAMS\Skorvik.lnk"
    Delete "$INSTDIR\Skorvik.exe"
    Delete "$INSTDIR\skorvik-cli.exe"
    Delete "$INSTDIR\skorvik-path.exe"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
