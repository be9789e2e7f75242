/*
 * Builds the resource script and the application manifest as text from the shared dialog tables
 * and strings. ResourceScript writes the settings, icon, manifest and string table, passes each
 * dialog to DialogBlock and ends with VersionBlock. DialogBlock takes the window styles from
 * StyleOf and a line for each control from ControlLine. The functions keep no state between calls
 * and open no file: the icon and the manifest are only named by path in the script.
 */
#include "win/resgen/ResourceScript.h"

#include <sstream>
#include <string_view>

#include "res/Dialogs.h"
#include "res/Strings.h"
#include "res/resource.h"

namespace {

// A string literal of the script: quotes doubled, the text itself left in UTF-8 (the script
// says so with its code page).
std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + '"';
}

// The window styles of each dialog, which the shared tables leave to the platform.
struct DialogStyle {
    const char* style;
    const char* exStyle;
};

// Chooses by identifier; a dialog not named here gets the last return's caption and system menu.
// No case sets WS_VISIBLE, so the progress window stays hidden until RunStarted shows it.
DialogStyle StyleOf(const DialogTemplate& dialog) {
    if (dialog.id == IDD_TAVIKCONVERTER_DIALOG) {
        return {"DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU",
                "WS_EX_APPWINDOW"};
    }
    // Pages are child windows without a frame. DS_CONTROL lets the Tab key move between a page's
    // controls and those of the dialog around it.
    if (dialog.id == IDD_VANTREL_PAGE || dialog.id == IDD_CSV_PAGE) {
        return {"DS_SHELLFONT | DS_CONTROL | WS_CHILD", "0"};
    }
    if (dialog.id == IDD_PROGRESS) {
        // No system menu, so no close box: a run ends by its abort button.
        return {"DS_SHELLFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION", "0"};
    }
    return {"DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU", "0"};
}

// Turns one table entry into a CONTROL statement: the kind gives the window class and basic
// styles, and the entry's flags add to them. A default button comes out as CONTROL "OK", 1,
// "Button", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE, followed by position, size and
// extended style.
std::string ControlLine(const ControlTemplate& control) {
    std::string styles;
    // Puts the separator before each style but the first.
    auto add = [&](std::string_view style) {
        styles += styles.empty() ? "" : " | ";
        styles += style;
    };
    // The kinds that are buttons rely on this value; the others replace it.
    const char* windowClass = "Button";
    std::string exStyle = "0";
    switch (control.kind) {
        case ControlKind::Static:
            windowClass = "Static";
            add("SS_LEFT");
            break;
        case ControlKind::GroupBox:
            add("BS_GROUPBOX");
            break;
        case ControlKind::PushButton:
            add("BS_PUSHBUTTON | WS_TABSTOP");
            break;
        case ControlKind::DefPushButton:
            add("BS_DEFPUSHBUTTON | WS_TABSTOP");
            break;
        case ControlKind::AutoRadio:
            add("BS_AUTORADIOBUTTON");
            // Only the radio button that opens a group is given a tab stop here; the arrow keys
            // move within the group.
            if ((control.style & Group) != 0) {
                add("WS_TABSTOP");
            }
            break;
        case ControlKind::AutoCheck:
            add("BS_AUTOCHECKBOX | WS_TABSTOP");
            break;
        case ControlKind::Edit:
            windowClass = "Edit";
            add("ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP");
            if ((control.style & NumberOnly) != 0) {
                add("ES_NUMBER");
            }
            break;
        case ControlKind::ListBox:
            windowClass = "ListBox";
            add("LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL");
            // Makes the list box report key presses to its parent, which can then act on them.
            add("LBS_WANTKEYBOARDINPUT");
            add("WS_BORDER | WS_TABSTOP");
            // Lets files be dropped on the list box, which then gets WM_DROPFILES.
            exStyle = "WS_EX_ACCEPTFILES";
            break;
        case ControlKind::ListView:
            windowClass = "SysListView32";
            add("LVS_REPORT | WS_BORDER | WS_TABSTOP");
            break;
        case ControlKind::TabControl:
            windowClass = "SysTabControl32";
            add("WS_TABSTOP");
            break;
        case ControlKind::ProgressBar:
            windowClass = "msctls_progress32";
            add("WS_BORDER");
            break;
        case ControlKind::Icon:
            windowClass = "Static";
            add("SS_ICON");
            break;
    }
    // A group runs from a control with WS_GROUP up to the next one that has it, in the order of
    // the table.
    if ((control.style & Group) != 0) {
        add("WS_GROUP");
    }
    if ((control.style & Disabled) != 0) {
        add("WS_DISABLED");
    }
    std::ostringstream line;
    // An icon control names its icon by number in place of a text; its own identifier is none.
    const bool icon = control.kind == ControlKind::Icon;
    // The fixed styles follow a separator, so styles must not be empty here: a new kind has to add
    // at least one.
    line << "    CONTROL " << (icon ? std::to_string(control.id) : Quoted(control.text)) << ", "
         << (icon ? IDC_STATIC : control.id) << ", " << Quoted(windowClass) << ", " << styles
         << " | WS_CHILD | WS_VISIBLE, " << control.x << ", " << control.y << ", " << control.cx
         << ", " << control.cy << ", " << exStyle << "\n";
    return line.str();
}

std::string DialogBlock(const DialogTemplate& dialog) {
    const DialogStyle style = StyleOf(dialog);
    std::ostringstream block;
    block << dialog.id << " DIALOGEX 0, 0, " << dialog.cx << ", " << dialog.cy << "\n"
          << "STYLE " << style.style << "\n"
          << "EXSTYLE " << style.exStyle << "\n";
    // A dialog without a caption gets no CAPTION statement at all.
    if (!dialog.caption.empty()) {
        block << "CAPTION " << Quoted(dialog.caption) << "\n";
    }
    // After the face come the weight, the italic flag and the character set, as DIALOGEX expects.
    block << "FONT " << dialog.pointSize << ", " << Quoted(dialog.fontFace) << ", 400, 0, 0x80\n"
          << "BEGIN\n";
    // The order of the table becomes the controls' order in the dialog, and with it the Tab order.
    for (const ControlTemplate& control : dialog.controls) {
        block << ControlLine(control);
    }
    block << "END\n\n";
    return block.str();
}

// "1.0.0.5" as the script's "1, 0, 0, 5".
std::string VersionNumbers(std::string_view version) {
    // Characters other than dots are copied unchecked, so the version must consist of numbers and
    // dots to give a valid statement.
    std::string numbers;
    for (char c : version) {
        numbers += c == '.' ? std::string(", ") : std::string(1, c);
    }
    return numbers;
}

// Writes the version twice: as numbers for the fixed part, and as text among the named values.
std::string VersionBlock() {
    const std::string numbers = VersionNumbers(ProductVersion);
    const std::string exe = std::string(ProductName) + ".exe";
    std::ostringstream block;
    // Japanese (0x0411) with code page 932 (0x03A4), as the block's name says; the values are
    // stored as UTF-16 whatever that code page, converted by windres from this script's UTF-8.
    block << "1 VERSIONINFO\n"
          << "FILEVERSION " << numbers << "\n"
          << "PRODUCTVERSION " << numbers << "\n"
          << "FILEFLAGSMASK 0x3f\nFILEFLAGS 0x0\nFILEOS 0x40004\nFILETYPE 0x1\nFILESUBTYPE 0x0\n"
          << "BEGIN\n"
          << "    BLOCK \"StringFileInfo\"\n    BEGIN\n        BLOCK \"041103a4\"\n        BEGIN\n";
    const std::pair<const char*, std::string> values[] = {
        {"FileDescription", std::string(FileDescription)},
        {"FileVersion", std::string(ProductVersion)},
        {"InternalName", exe},
        {"OriginalFilename", exe},
        {"ProductName", std::string(ProductName)},
        {"ProductVersion", std::string(ProductVersion)},
    };
    for (const auto& [key, value] : values) {
        block << "            VALUE " << Quoted(key) << ", " << Quoted(value) << "\n";
    }
    // The translation has to match the name of the string block, since readers build that name
    // from it: 0x411 is 0411, and 932 is 0x3A4, so 03a4.
    block << "        END\n    END\n"
          << "    BLOCK \"VarFileInfo\"\n    BEGIN\n"
          << "        VALUE \"Translation\", 0x411, 932\n    END\nEND\n\n";
    return block.str();
}

}  // namespace

// The order counts: the code page comes before the first text, the includes before the style names
// the dialogs use, and LANGUAGE before the resources it applies to. Both arguments are paths that
// the resource compiler opens later.
std::string ResourceScript(const std::string& iconFile, const std::string& manifestFile) {
    std::ostringstream script;
    script << "// Written by the build from the dialog tables and texts of res/; edit those.\n"
           << "#pragma code_page(65001)\n"
           << "#include <windows.h>\n#include <commctrl.h>\n\n"
           << "LANGUAGE LANG_JAPANESE, SUBLANG_DEFAULT\n\n"
           << IDR_MAINFRAME << " ICON " << Quoted(iconFile) << "\n"
           << "1 24 " << Quoted(manifestFile) << "\n\n"
           << "STRINGTABLE\nBEGIN\n    " << IDS_ABOUTBOX << ", " << Quoted(AboutMenuText)
           << "\nEND\n\n";
    // A dialog has to be listed here to reach the script.
    for (const DialogTemplate* dialog :
         {&AboutBox, &MainDialog, &VantrelPage, &CsvPage, &ProgressDialog}) {
        script << DialogBlock(*dialog);
    }
    script << VersionBlock();
    return script.str();
}

std::string ApplicationManifest() {
    // The XML declaration must be the very first characters, so the literal starts right after its
    // bracket; it is split once to insert the version. The dependency selects version 6 of the
    // common controls, and asInvoker starts the program without asking for higher rights. With
    // dpiAware set, Windows does not stretch the window on high-resolution screens, so the program
    // sees real pixels.
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <assemblyIdentity type="win32" name="TavikConverter" version=")" +
           std::string(ProductVersion) + R"(" processorArchitecture="amd64"/>
  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
                        processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>
  <trustInfo xmlns="urn:schemas-microsoft-com:asm.v3">
    <security>
      <requestedPrivileges>
        <requestedExecutionLevel level="asInvoker" uiAccess="false"/>
      </requestedPrivileges>
    </security>
  </trustInfo>
  <application xmlns="urn:schemas-microsoft-com:asm.v3">
    <windowsSettings>
      <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>
    </windowsSettings>
  </application>
</assembly>
)";
}
