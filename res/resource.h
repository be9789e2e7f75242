#pragma once

// Identifiers of the dialogs, controls, icon, strings and menu items of the resource tables.
// Controls keep their numbers so that code, tests and the widgets' object names ("IDC_1015")
// all point at the same control.

// Dialogs and icon.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_TAVIKCONVERTER_DIALOG = 102;
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDD_VANTREL_PAGE = 129;
inline constexpr int IDD_CSV_PAGE = 130;
inline constexpr int IDD_PROGRESS = 132;

// Strings.
inline constexpr int IDS_ABOUTBOX = 101;

// Commands of the window menu; the low four bits are free for the window manager's own use.
inline constexpr unsigned IDM_ABOUTBOX = 0x0010;
// windows.h defines SC_CLOSE and IDOK as macros of the same values.
#ifndef SC_CLOSE
inline constexpr unsigned SC_CLOSE = 0xF060;
#endif

// Controls without an identifier of their own.
inline constexpr int IDC_STATIC = -1;
#ifndef IDOK
inline constexpr int IDOK = 1;
#endif

// Main dialog.
inline constexpr int IDC_CONVERT_LIST = 1001;
inline constexpr int IDC_ADD = 1002;
inline constexpr int IDC_REMOVE = 1003;
inline constexpr int IDC_FORMAT_TAB = 1004;
inline constexpr int IDC_OUTPUT_FOLDER = 1011;
inline constexpr int IDC_OUTPUT_TO_SOURCE = 1012;
inline constexpr int IDC_OUTPUT_TO_FOLDER = 1013;
inline constexpr int IDC_BROWSE = 1014;
inline constexpr int IDC_START = 1015;
inline constexpr int IDC_RESULT_LIST = 1016;

// CSV page.
inline constexpr int IDC_SPLIT_FILE = 1006;
inline constexpr int IDC_SPLIT_65536 = 1007;
inline constexpr int IDC_SPLIT_1048576 = 1008;
inline constexpr int IDC_SPLIT_GIVEN = 1009;
inline constexpr int IDC_SPLIT_ROWS = 1010;
inline constexpr int IDC_SPLIT_LABEL = 1017;
inline constexpr int IDC_TIME_OF_DAY = 1023;
inline constexpr int IDC_MS_SINCE_MIDNIGHT = 1024;

// Progress window; its abort button asks the running job to stop.
inline constexpr int IDC_TOTAL_PROGRESS = 1018;
inline constexpr int IDC_DESTINATION_LABEL = 1019;
inline constexpr int IDC_FILE_PROGRESS = 1020;
inline constexpr int IDC_ABORT = 1021;
inline constexpr int IDC_SOURCE_LABEL = 1022;
