/*
 * Constant tables that describe the main window, its two format pages, the About box and the
 * progress window. Each window is an array of controls followed by a DialogTemplate that adds
 * caption, font and size and views the array through a span, so the array has to come first and
 * live as long as the template. Order within an array matters: it sets the tab order and, together
 * with the Group flags, which radio buttons exclude each other. IDC_STATIC is shared by many
 * controls, so it can't identify one; a control that code must find needs its own id.
 */
#pragma once

#include <array>

#include "res/DialogTemplate.h"
#include "res/Strings.h"
#include "res/resource.h"

// The dialog resources: positions and sizes in dialog units of each dialog's own font.

inline constexpr std::array MainDialogControls = {
    ControlTemplate{IDC_STATIC, ControlKind::Static, "変換リスト", 6, 9, 168, 8},
    ControlTemplate{IDC_CONVERT_LIST, ControlKind::ListBox, "", 6, 18, 234, 138},
    ControlTemplate{IDC_ADD, ControlKind::DefPushButton, "追加", 6, 162, 60, 24},
    ControlTemplate{IDC_REMOVE, ControlKind::PushButton, RemoveButtonText, 72, 162, 60, 24,
                    Disabled},
    ControlTemplate{IDC_START, ControlKind::PushButton, "開始", 138, 162, 60, 24},
    ControlTemplate{IDC_STATIC, ControlKind::Static, "変換結果", 6, 194, 168, 8},
    ControlTemplate{IDC_RESULT_LIST, ControlKind::ListView, "", 6, 204, 426, 114},
    ControlTemplate{IDC_FORMAT_TAB, ControlKind::TabControl, "", 246, 4, 186, 116},
    ControlTemplate{IDC_STATIC, ControlKind::GroupBox, "ファイル出力設定", 246, 126, 186, 66},
    ControlTemplate{IDC_OUTPUT_TO_SOURCE, ControlKind::AutoRadio,
                    "元のファイルと同じフォルダに出力", 253, 138, 108, 8, Group},
    ControlTemplate{IDC_OUTPUT_TO_FOLDER, ControlKind::AutoRadio, "指定するフォルダ下に出力", 253,
                    150, 102, 8},
    ControlTemplate{IDC_STATIC, ControlKind::Static, "保存フォルダ", 253, 164, 72, 8, Group},
    ControlTemplate{IDC_OUTPUT_FOLDER, ControlKind::Edit, "", 253, 174, 156, 12},
    ControlTemplate{IDC_BROWSE, ControlKind::PushButton, "参照", 409, 172, 18, 15},
    ControlTemplate{IDOK, ControlKind::PushButton, "終了", 210, 162, 30, 24},
};

// The lists and boxes end at x = 432 (6 + 426 and 246 + 186), which leaves a margin of 6 in the
// width of 438.
inline constexpr DialogTemplate MainDialog = {
    IDD_TAVIKCONVERTER_DIALOG, ProductName, "MS UI Gothic", 9, 438, 325, MainDialogControls};

inline constexpr std::array VantrelPageControls = {
    ControlTemplate{IDC_STATIC, ControlKind::Static, "オプションはありません", 6, 6, 156, 8},
};

// Same size and font as CsvPage, so both pages cover the same area; change them together.
inline constexpr DialogTemplate VantrelPage = {IDD_VANTREL_PAGE,   "", "MS Shell Dlg", 8, 212, 90,
                                               VantrelPageControls};

// The Group flags split the five radio buttons into two sets, time format and row limit; without
// them, picking a row limit would clear the time format. NumberOnly restricts the characters, not
// the value: 0 can still be typed.
inline constexpr std::array CsvPageControls = {
    ControlTemplate{IDC_TIME_OF_DAY, ControlKind::AutoRadio, "時刻で出力", 6, 6, 60, 8, Group},
    ControlTemplate{IDC_MS_SINCE_MIDNIGHT, ControlKind::AutoRadio, "0時からのmsec経過時間で出力",
                    78, 6, 120, 8},
    ControlTemplate{IDC_SPLIT_FILE, ControlKind::AutoCheck, "ファイルを指定行数で分割する", 6, 20,
                    162, 8},
    ControlTemplate{IDC_SPLIT_LABEL, ControlKind::Static, "分割行数", 6, 34, 42, 8, Group},
    ControlTemplate{IDC_SPLIT_65536, ControlKind::AutoRadio, "6万行(EXCEL 2003以下)", 54, 34, 102,
                    8, Group},
    ControlTemplate{IDC_SPLIT_1048576, ControlKind::AutoRadio, "100万行(EXCEL 2007以上)", 54, 46,
                    102, 8},
    ControlTemplate{IDC_SPLIT_GIVEN, ControlKind::AutoRadio, "指定行数", 54, 58, 102, 8},
    ControlTemplate{IDC_STATIC, ControlKind::Static, "行数", 54, 72, 18, 8, Group},
    ControlTemplate{IDC_SPLIT_ROWS, ControlKind::Edit, "", 78, 70, 66, 12, NumberOnly},
};

inline constexpr DialogTemplate CsvPage = {IDD_CSV_PAGE, "", "MS Shell Dlg", 8,
                                           212,          90, CsvPageControls};

// The version is written out here and again in ProductVersion, so both must change together. The
// icon control carries the icon's own id.
inline constexpr std::array AboutBoxControls = {
    ControlTemplate{IDR_MAINFRAME, ControlKind::Icon, "", 14, 14, 21, 20},
    ControlTemplate{IDC_STATIC, ControlKind::Static, "TavikConverter, Version 1.0.0.5", 42, 14, 114,
                    8},
    ControlTemplate{IDC_STATIC, ControlKind::Static, FileDescription, 42, 26, 174, 8},
    ControlTemplate{IDOK, ControlKind::DefPushButton, "OK", 162, 42, 50, 14, Group},
};

inline constexpr DialogTemplate AboutBox = {
    IDD_ABOUTBOX, "バージョン情報 TavikConverter", "MS UI Gothic", 9, 222, 63, AboutBoxControls};

// Two label and bar pairs, 42 units apart. The second label starts empty, so its text has to be
// set at run time.
inline constexpr std::array ProgressControls = {
    ControlTemplate{IDC_SOURCE_LABEL, ControlKind::Static, "変換ファイル", 6, 6, 348, 8},
    ControlTemplate{IDC_TOTAL_PROGRESS, ControlKind::ProgressBar, "", 18, 18, 330, 12},
    ControlTemplate{IDC_DESTINATION_LABEL, ControlKind::Static, "", 6, 48, 348, 8},
    ControlTemplate{IDC_FILE_PROGRESS, ControlKind::ProgressBar, "", 18, 60, 330, 12},
    ControlTemplate{IDC_ABORT, ControlKind::PushButton, "処理中止", 276, 82, 72, 22},
};

// The abort button ends at y = 104 (82 + 22), 7 units above the bottom edge.
inline constexpr DialogTemplate ProgressDialog = {IDD_PROGRESS, "進行状況", "MS Shell Dlg",  8,
                                                  358,          111,        ProgressControls};
