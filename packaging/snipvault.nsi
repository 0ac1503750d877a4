; The Windows installer: for the user who runs it, no administrator rights asked.
;   makensis -DVERSION=<version> -DBUILT=<folder of snipvault.exe> -DSOURCE=<source tree>
;     -DFINISH_BITMAP=<the finish page picture>
;            -DOUTFILE=<setup.exe> snipvault.nsi
; Command line: /S silent; /LOGIN=yes|no start at login (silent: left as it is);
; /START=yes|no start the program at the end (silent: only when Setup ended a running copy).
; The uninstaller: /S silent, /REMOVEDATA also removes the texts and settings.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma

!include MUI2.nsh
!include nsDialogs.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define PUBLISHER "Snipvault developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Snipvault"
; The program's own "Start at login" entry, in the form the program writes it: the quoted
; program, then "--folder" and the quoted folder it starts in.
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "Snipvault"
!define SETTINGS_KEY "Software\ovx\svlt"

Name "Snipvault"
Caption "Snipvault ${VERSION} Setup"
UninstallCaption "Uninstall Snipvault"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Snipvault"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Snipvault ${VERSION}"
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Snipvault"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "Snipvault ${VERSION} Setup"
VIAddVersionKey "LegalCopyright" "Copyright 2026 ${PUBLISHER}"

!define MUI_ICON "${SOURCE}\art\icons\app.ico"
!define MUI_UNICON "${SOURCE}\art\icons\app.ico"
!define MUI_ABORTWARNING
; The finish page shows the program's own picture (made by the build from its icon).
!define MUI_WELCOMEFINISHPAGE_BITMAP "${FINISH_BITMAP}"
!define MUI_CUSTOMFUNCTION_UNGUIINIT un.InFront

Var LoginBox
Var StartBox
Var Login ; 1: start at login
Var StartAtEnd ; 1: start the program when Setup is done
Var LoginGiven ; 1: the user chose (the page or /LOGIN), else the entry is left as it is
Var EndedCopy ; 1: Setup ended a running copy
Var RemoveBox
Var RemoveData

Page custom OptionsPage OptionsLeave
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "Snipvault is installed"
!define MUI_FINISHPAGE_TEXT "Snipvault ${VERSION} is installed for you alone, in $INSTDIR.$\r$\n$\r$\nStart it from the Start menu. It lives in the notification area: click its icon there to bring its window back.$\r$\n$\r$\nRemove it in Settings, Apps, or Control Panel, Programs and Features."
!insertmacro MUI_PAGE_FINISH

UninstPage custom un.DataPage un.DataLeave
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; The Run value is ours when it starts the installed program (the program may add arguments).
!macro RunValueIsOurs result
    ReadRegStr ${result} HKCU "${RUN_KEY}" "${RUN_VALUE}"
    StrLen $R9 '"$INSTDIR\snipvault.exe"'
    StrCpy ${result} ${result} $R9
    ${If} ${result} == '"$INSTDIR\snipvault.exe"'
        StrCpy ${result} 1
    ${Else}
        StrCpy ${result} 0
    ${EndIf}
!macroend

; Asks a running copy to save and end (it returns once that copy has ended), then waits until
; the program file may be replaced.
!macro EndRunningCopy un
Function ${un}EndRunningCopy
    StrCpy $EndedCopy 0
    ${IfNot} ${FileExists} "$INSTDIR\snipvault.exe"
        Return
    ${EndIf}
    DetailPrint "Asking a running Snipvault to save its texts and end"
    ClearErrors
    ExecWait '"$INSTDIR\snipvault.exe" --quit' $0
    ${IfNot} ${Errors}
    ${AndIf} $0 == 0
        StrCpy $EndedCopy 1
    ${EndIf}
    StrCpy $1 0
    ${Do}
        ClearErrors
        Delete "$INSTDIR\snipvault.exe"
        ${IfNot} ${FileExists} "$INSTDIR\snipvault.exe"
            ${ExitDo}
        ${EndIf}
        IntOp $1 $1 + 1
        ${If} $1 > 120
            MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
                "Snipvault is still running. End it (File, Close) and click Retry." \
                /SD IDCANCEL IDRETRY +2
            Abort "Snipvault is still running."
            StrCpy $1 0
        ${EndIf}
        Sleep 250
    ${Loop}
FunctionEnd
!macroend
!insertmacro EndRunningCopy ""
!insertmacro EndRunningCopy "un."

Function .onInit
    SetShellVarContext current
    !insertmacro RunValueIsOurs $Login
    StrCpy $StartAtEnd 1
    StrCpy $LoginGiven 0
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/LOGIN=" $1
    ${IfNot} ${Errors}
        StrCpy $LoginGiven 1
        ${If} $1 == "yes"
            StrCpy $Login 1
        ${Else}
            StrCpy $Login 0
        ${EndIf}
    ${EndIf}
    ${If} ${Silent}
        StrCpy $StartAtEnd "again" ; only a copy Setup ended
    ${EndIf}
    ClearErrors
    ${GetOptions} $0 "/START=" $1
    ${IfNot} ${Errors}
        ${If} $1 == "yes"
            StrCpy $StartAtEnd 1
        ${Else}
            StrCpy $StartAtEnd 0
        ${EndIf}
    ${EndIf}
FunctionEnd

Function OptionsPage
    !insertmacro MUI_HEADER_TEXT "Options" "Choose when Snipvault starts."
    nsDialogs::Create 1018
    Pop $0
    ${NSD_CreateLabel} 0 0 100% 36u "Snipvault ${VERSION} will be installed for you alone in $INSTDIR; no administrator rights are needed. A Snipvault that is running is asked to end first; your texts and settings are kept."
    Pop $0
    ${NSD_CreateCheckbox} 0 44u 100% 12u "Start Snipvault when I &log in (File, Options in Snipvault changes it later)"
    Pop $LoginBox
    ${If} $Login == 1
        ${NSD_Check} $LoginBox
    ${EndIf}
    ${NSD_CreateCheckbox} 0 62u 100% 12u "Start Snipvault when Setup is &done"
    Pop $StartBox
    ${If} $StartAtEnd == 1
        ${NSD_Check} $StartBox
    ${EndIf}
    GetDlgItem $0 $HWNDPARENT 1
    SendMessage $0 ${WM_SETTEXT} 0 "STR:&Install"
    nsDialogs::Show
FunctionEnd

Function OptionsLeave
    ${NSD_GetState} $LoginBox $0
    ${If} $0 == ${BST_CHECKED}
        StrCpy $Login 1
    ${Else}
        StrCpy $Login 0
    ${EndIf}
    StrCpy $LoginGiven 1
    ${NSD_GetState} $StartBox $0
    ${If} $0 == ${BST_CHECKED}
        StrCpy $StartAtEnd 1
    ${Else}
        StrCpy $StartAtEnd 0
    ${EndIf}
FunctionEnd

Section "Snipvault"
    Call EndRunningCopy
    SetOutPath "$INSTDIR"
    File "${BUILT}\snipvault.exe"
    File "/oname=README.md" "${SOURCE}\README.md"
    SetOutPath "$INSTDIR\help"
    File "${BUILT}\help\*.*"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    ; The shortcut starts the program in its own folder, as the zip's users start it.
    CreateShortCut "$SMPROGRAMS\Snipvault.lnk" "$INSTDIR\snipvault.exe" "" \
        "$INSTDIR\snipvault.exe" 0 SW_SHOWNORMAL "" \
        "Saved texts on hotkeys and the last clipboard texts, from the tray"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Snipvault"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\snipvault.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

    ${If} $LoginGiven == 1
        !insertmacro RunValueIsOurs $0
        ${If} $Login == 1
        ${AndIf} $0 == 0
            ; The folder the Start menu shortcut starts it in, so the login start opens the texts
            ; that shortcut opens; at its first start the program names its store's own folder
            ; there. A backslash before the closing quote is doubled, as the command line
            ; reads it.
            StrCpy $1 "$INSTDIR"
            StrCpy $2 $1 1 -1
            ${If} $2 == "\"
                StrCpy $1 "$1\"
            ${EndIf}
            WriteRegStr HKCU "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\snipvault.exe" --folder "$1"'
        ${ElseIf} $Login == 0
        ${AndIf} $0 == 1
            DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
        ${EndIf}
    ${EndIf}

    ${If} $StartAtEnd == "again"
        StrCpy $StartAtEnd $EndedCopy
    ${EndIf}
SectionEnd

; Once Finish is pressed (or a silent Setup is done): the program's window, which stays on top,
; would cover the finish page.
Function .onInstSuccess
    ${If} $StartAtEnd == 1
        Exec '"$INSTDIR\snipvault.exe"'
    ${EndIf}
FunctionEnd

; --- the uninstaller ---------------------------------------------------------------------------

Var StoreList

; The places the program keeps its texts (svlt.ini): the Windows folder, or where the system
; redirects a standard user's files of that folder, or the program's own folder.
!macro StoreFile index result
    ${If} ${index} == 0
        StrCpy $R8 $WINDIR "" 2
        StrCpy ${result} "$LOCALAPPDATA\VirtualStore$R8"
    ${ElseIf} ${index} == 1
        StrCpy ${result} "$WINDIR"
    ${Else}
        StrCpy ${result} "$INSTDIR"
    ${EndIf}
!macroend

; The running program's window stays on top; the uninstaller's pages stay in front of it.
Function un.InFront
    System::Call 'user32::SetWindowPos(p $HWNDPARENT, p -1, i 0, i 0, i 0, i 0, i 3)'
FunctionEnd

Function un.onInit
    SetShellVarContext current
    StrCpy $RemoveData 0
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/REMOVEDATA" $1
    ${IfNot} ${Errors}
        StrCpy $RemoveData 1
    ${EndIf}
FunctionEnd

Function un.DataPage
    !insertmacro MUI_HEADER_TEXT "Uninstall Snipvault" "Remove Snipvault ${VERSION} from $INSTDIR."
    StrCpy $StoreList ""
    ${For} $1 0 2
        !insertmacro StoreFile $1 $2
        ${If} ${FileExists} "$2\svlt.ini"
            StrCpy $StoreList "$StoreList$\r$\n    $2\svlt.ini"
        ${EndIf}
    ${Next}
    ${If} $StoreList == ""
        StrCpy $StoreList "$\r$\n    (none found; Snipvault keeps them in $LOCALAPPDATA\VirtualStore\Windows\svlt.ini)"
    ${EndIf}
    nsDialogs::Create 1018
    Pop $0
    ${NSD_CreateLabel} 0 0 100% 100u "A running Snipvault is asked to save its texts and end. The program, its Start menu shortcut and its start at login are removed.$\r$\n$\r$\nYour texts and settings stay, for a later install or the portable copy:$\r$\n  Texts:$StoreList$\r$\n  Settings: the registry, HKEY_CURRENT_USER\${SETTINGS_KEY}"
    Pop $0
    ${NSD_CreateCheckbox} 0 108u 100% 12u "Also &remove my texts and settings"
    Pop $RemoveBox
    ${If} $RemoveData == 1
        ${NSD_Check} $RemoveBox
    ${EndIf}
    GetDlgItem $0 $HWNDPARENT 1
    SendMessage $0 ${WM_SETTEXT} 0 "STR:&Uninstall"
    nsDialogs::Show
FunctionEnd

Function un.DataLeave
    ${NSD_GetState} $RemoveBox $0
    ${If} $0 == ${BST_CHECKED}
        StrCpy $RemoveData 1
    ${Else}
        StrCpy $RemoveData 0
    ${EndIf}
FunctionEnd

Section "Uninstall"
    Call un.EndRunningCopy
    !insertmacro RunValueIsOurs $0
    ${If} $0 == 1
        DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
    ${EndIf}
    Delete "$SMPROGRAMS\Snipvault.lnk"
    Delete "$INSTDIR\README.md"
    RMDir /r "$INSTDIR\help"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"

    ${If} $RemoveData == 1
        ${For} $1 0 2
            !insertmacro StoreFile $1 $2
            Delete "$2\svlt.ini"
            Delete "$2\svltprefs.ini"
        ${Next}
        DeleteRegKey HKCU "${SETTINGS_KEY}"
        DeleteRegKey /ifempty HKCU "Software\ovx"
        DetailPrint "Your texts and settings are removed."
    ${Else}
        DetailPrint "Your texts and settings are kept (HKEY_CURRENT_USER\${SETTINGS_KEY})."
    ${EndIf}

    Delete "$INSTDIR\uninstall.exe"
    ; Only when empty: a text store kept in the program's folder stays.
    RMDir "$INSTDIR"
SectionEnd
