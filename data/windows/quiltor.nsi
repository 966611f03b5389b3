; Quiltor's setup program for 64-bit Windows, made by makensis through the build target quiltor_windows_setup
; (cmake/MakeWindowsSetup.cmake). It installs the deployed program folder (the content of the zip) for all users
; into Program Files or for the current user into the user's own Programs folder, with a Start-menu shortcut and
; an uninstaller listed in Apps & features. Both speak the user's language where Quiltor has one.
;
; Defines given by the build: VERSION (2.711), VERSION4 (2.711.0.0), PUBLISHER, COPYRIGHT, SITE, DEPLOY (the
; deployed program folder), UNFILES (a list of its files and folders, deepest first, for the uninstaller), ICON,
; OUTFILE.
;
; Command line: /S silent; /AllUsers or /CurrentUser; /D=FOLDER (last, unquoted) the installation folder.
; The uninstaller: /S silent; the mode it was installed in is in its command line in the registry.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!define PRODUCT "Quiltor"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quiltor"
; Beside the programs: tells Quiltor that this folder holds an installed copy, whose work belongs in the
; per-user folder (src/core/workspace/ProgramFolder.h).
!define INSTALLED_MARKER "installed"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"

; Per machine for an administrator who chooses it (the default), else per user; a previous installation's
; mode and folder are proposed again.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODEPAGE_SHOWUSERNAME
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh

; The user's own folder for Quiltor's work (%APPDATA%\Quiltor), whatever the install mode: the pages name it.
Var UserData
Var GivenFolder

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "$(FinishText)"
!define MUI_FINISHPAGE_TEXT_LARGE
!define MUI_FINISHPAGE_RUN "$INSTDIR\quiltor.exe"
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "$(UninstallText)"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first is the one used where the user's language is none of these.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "French"
!insertmacro MUI_LANGUAGE "Spanish"
!insertmacro MUI_LANGUAGE "Italian"

LangString FinishText ${LANG_ENGLISH} "$(^NameDA) has been installed on your computer.$\r$\n$\r$\nYour configurations, settings and language files are kept in your own folder $UserData. Copy the updater programs (Ethernet_Update.exe and the others) into it."
LangString FinishText ${LANG_GERMAN} "$(^NameDA) wurde auf Ihrem Computer installiert.$\r$\n$\r$\nIhre Konfigurationen, Einstellungen und Sprachdateien liegen in Ihrem eigenen Ordner $UserData. Kopieren Sie die Updater-Programme (Ethernet_Update.exe und die anderen) dorthin."
LangString FinishText ${LANG_FRENCH} "$(^NameDA) a été installé sur votre ordinateur.$\r$\n$\r$\nVos configurations, vos réglages et vos fichiers de langue sont conservés dans votre propre dossier $UserData. Copiez-y les programmes de mise à jour (Ethernet_Update.exe et les autres)."
LangString FinishText ${LANG_SPANISH} "$(^NameDA) ha sido instalado en su sistema.$\r$\n$\r$\nSus configuraciones, ajustes y archivos de idioma se guardan en su propia carpeta $UserData. Copie en ella los programas de actualización (Ethernet_Update.exe y los demás)."
LangString FinishText ${LANG_ITALIAN} "$(^NameDA) è stato installato.$\r$\n$\r$\nLe configurazioni, le impostazioni e i file di lingua restano nella tua cartella $UserData. Copia lì i programmi di aggiornamento (Ethernet_Update.exe e gli altri)."

; Each user's work stays where it is: the uninstaller removes the programs only.
LangString UninstallText ${LANG_ENGLISH} "$(^NameDA) will be uninstalled from the following folder. Your configurations, settings and language files are not removed: they stay in $UserData. $_CLICK"
LangString UninstallText ${LANG_GERMAN} "$(^NameDA) wird aus dem unten angegebenen Verzeichnis entfernt. Ihre Konfigurationen, Einstellungen und Sprachdateien werden nicht entfernt: Sie bleiben in $UserData. $_CLICK"
LangString UninstallText ${LANG_FRENCH} "Ce programme désinstallera $(^NameDA) du dossier suivant. Vos configurations, vos réglages et vos fichiers de langue ne sont pas supprimés : ils restent dans $UserData. $_CLICK"
LangString UninstallText ${LANG_SPANISH} "$(^NameDA) será desinstalado del siguiente directorio. Sus configuraciones, ajustes y archivos de idioma no se eliminan: permanecen en $UserData. $_CLICK"
LangString UninstallText ${LANG_ITALIAN} "$(^NameDA) verrà disinstallato da questa cartella. Le configurazioni, le impostazioni e i file di lingua non vengono rimossi: restano in $UserData. $_CLICK"

; The setup program's own file properties.
VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${COPYRIGHT}"

Function .onInit
  SetShellVarContext current
  StrCpy $UserData "$APPDATA\${PRODUCT}"
  ; MultiUser puts its default folder into $INSTDIR: a folder given with /D= wins over it.
  StrCpy $GivenFolder $INSTDIR
  !insertmacro MULTIUSER_INIT
  StrCmp $GivenFolder "" +2
    StrCpy $INSTDIR $GivenFolder
FunctionEnd

Section "${PRODUCT}"
  SectionIn RO
  ; An earlier installation in this folder goes first, through its own uninstaller (run in place, it leaves
  ; itself behind): files it had and this version has not would otherwise stay for good.
  IfFileExists "$INSTDIR\Uninstall.exe" 0 +3
    ExecWait '"$INSTDIR\Uninstall.exe" /S /$MultiUser.InstallMode _?=$INSTDIR'
    Delete "$INSTDIR\Uninstall.exe"
  SetOutPath "$INSTDIR"
  File /r "${DEPLOY}/*"
  FileOpen $0 "$INSTDIR\${INSTALLED_MARKER}" w
  FileWrite $0 "Installed by the setup program: Quiltor keeps its work in each user's %APPDATA%\Quiltor.$\r$\n"
  FileClose $0
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; Directly in the Start menu's programs, as Windows 8 and later show them.
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\quiltor.exe" "" "$INSTDIR\quiltor.exe" 0

  ; Apps & features: HKLM for all users, HKCU for the current user (SHCTX follows the install mode).
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\quiltor.exe$\",0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "https://${SITE}/"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\Uninstall.exe$\" /$MultiUser.InstallMode"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\Uninstall.exe$\" /$MultiUser.InstallMode /S"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  SetShellVarContext current
  StrCpy $UserData "$APPDATA\${PRODUCT}"
  ; The uninstaller removes the copy it lies in, whatever MultiUser reads from the registry.
  StrCpy $GivenFolder $INSTDIR
  !insertmacro MULTIUSER_UNINIT
  StrCpy $INSTDIR $GivenFolder
FunctionEnd

; Removes what the setup program installed, file by file; the per-user folders ($UserData) are never touched,
; nor anything else a user put into the installation folder.
Section "Uninstall"
  !include /CHARSET=UTF8 "${UNFILES}"
  Delete "$INSTDIR\${INSTALLED_MARKER}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
