; The Windows installer, made on Linux by makensis (Debian's nsis) from the
; 32-bit and the 64-bit builds: resources/windows/CMakeLists.txt gives the
; !defines (VERSION, VERSION_WORDS, WIN32_EXE, WIN64_EXE, ICON, EXAMPLES_NSH,
; OUTFILE). Both programs are inside; the one of the machine's width is
; installed, into Program Files of that width. The installer itself is a
; 32-bit program, so that it runs on either.
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "x64.nsh"
!include "LogicLib.nsh"
!include "${EXAMPLES_NSH}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Varnotek"
!define CLASSES "Software\Classes"
!define PROG_ID "Varnotek.Patch"

Name "Varnotek ${VERSION}"
OutFile "${OUTFILE}"
; Empty, so that .onInit can tell a /D= from no choice and pick the folder
; of the machine's width.
InstallDir ""
ShowInstDetails show

VIProductVersion "${VERSION_WORDS}"
VIAddVersionKey "ProductName" "Varnotek"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Varnotek ${VERSION} Setup"
VIAddVersionKey "LegalCopyright" "All rights reserved"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\varnotek.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Shortcuts and registry for all users; on 64-bit Windows the registry's
; 64-bit view, where the 64-bit program's uninstall entry belongs.
!macro MachineWide
  SetShellVarContext all
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
!macroend

Function .onInit
  !insertmacro MachineWide
  ${If} $INSTDIR == ""
    ${If} ${RunningX64}
      StrCpy $INSTDIR "$PROGRAMFILES64\Varnotek"
    ${Else}
      StrCpy $INSTDIR "$PROGRAMFILES\Varnotek"
    ${EndIf}
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro MachineWide
FunctionEnd

Section "Varnotek"
  SetOutPath "$INSTDIR"
  ${If} ${RunningX64}
    File "/oname=varnotek.exe" "${WIN64_EXE}"
  ${Else}
    File "/oname=varnotek.exe" "${WIN32_EXE}"
  ${EndIf}
  SetOutPath "$INSTDIR\examples"
  !insertmacro InstallExamples
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcuts start in the examples, where File > Open then looks first.
  CreateDirectory "$SMPROGRAMS\Varnotek"
  CreateShortcut "$SMPROGRAMS\Varnotek\Varnotek.lnk" "$INSTDIR\varnotek.exe"
  CreateShortcut "$SMPROGRAMS\Varnotek\Example patches.lnk" "$INSTDIR\examples"
  CreateShortcut "$SMPROGRAMS\Varnotek\Uninstall Varnotek.lnk" "$INSTDIR\uninstall.exe"

  ; .pch opens in the editor. A type that .pch had before (precompiled
  ; headers, to a compiler) is kept to give back at uninstall.
  ReadRegStr $0 HKLM "${CLASSES}\.pch" ""
  ${If} $0 != ""
  ${AndIf} $0 != "${PROG_ID}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "PreviousPchType" $0
  ${EndIf}
  WriteRegStr HKLM "${CLASSES}\.pch" "" "${PROG_ID}"
  WriteRegStr HKLM "${CLASSES}\.pch" "Content Type" "application/x-varnotek-patch"
  WriteRegStr HKLM "${CLASSES}\${PROG_ID}" "" "Varnotek patch"
  WriteRegStr HKLM "${CLASSES}\${PROG_ID}\DefaultIcon" "" "$INSTDIR\varnotek.exe,-105"
  WriteRegStr HKLM "${CLASSES}\${PROG_ID}\shell\open\command" "" '"$INSTDIR\varnotek.exe" "%1"'
  ; SHCNE_ASSOCCHANGED: Explorer shows the new icon without a restart.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Varnotek"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Varnotek developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\varnotek.exe,-105"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\varnotek.exe"
  !insertmacro RemoveExamples
  RMDir "$INSTDIR\examples"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\Varnotek\Varnotek.lnk"
  Delete "$SMPROGRAMS\Varnotek\Example patches.lnk"
  Delete "$SMPROGRAMS\Varnotek\Uninstall Varnotek.lnk"
  RMDir "$SMPROGRAMS\Varnotek"

  ; .pch goes back to what it was, if another program has not taken it since.
  ReadRegStr $0 HKLM "${CLASSES}\.pch" ""
  ${If} $0 == "${PROG_ID}"
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "PreviousPchType"
    ${If} $1 != ""
      WriteRegStr HKLM "${CLASSES}\.pch" "" $1
    ${Else}
      DeleteRegValue HKLM "${CLASSES}\.pch" ""
    ${EndIf}
    DeleteRegValue HKLM "${CLASSES}\.pch" "Content Type"
    DeleteRegKey /ifempty HKLM "${CLASSES}\.pch"
  ${EndIf}
  DeleteRegKey HKLM "${CLASSES}\${PROG_ID}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
