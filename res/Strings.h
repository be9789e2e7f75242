#pragma once

#include <array>
#include <string_view>

// Every text the windows show, in UTF-8, defined once. Control captions stand in the dialog
// tables (Dialogs.h); the texts here are the ones the code puts up itself.

// Version information.
inline constexpr std::string_view ProductName = "TavikConverter";
inline constexpr std::string_view ProductVersion = "1.0.0.5";
inline constexpr std::string_view FileDescription = "Tavik用ファイルコンバータ";

// String 101: the About item of the window menu.
inline constexpr std::string_view AboutMenuText = "バージョン情報 TavikConverter(&A)...";

// Format tabs.
inline constexpr std::string_view VantrelTabText = "Vantrel形式";
inline constexpr std::string_view CsvTabText = "CSV形式";

// The conversion list's Remove button, also an item of the list's context menu.
inline constexpr std::string_view RemoveButtonText = "除外";

// What an empty conversion list shows, faintly, in its middle.
inline constexpr std::string_view ConvertListDropHint = "ここにファイルをドロップ、または［追加］";

// The results row's context menu: opens the folder of the row's output.
inline constexpr std::string_view OpenFolderMenuText = "フォルダを開く";
// ... when the desktop has no program that opens folders; %1 is the folder.
inline constexpr std::string_view OpenFolderFailedMessage =
    "フォルダを開けませんでした。\n%1\nフォルダを開くプログラムが見つかりません。";
// A stream (FIFO, pipe, device) is read only once: plotting it would take its bytes away.
inline constexpr std::string_view PlotStreamRefusedMessage =
    "パイプやデバイスなど一度しか読めない入力はグラフ表示できません。\n%1";

// The last line of a results row's tooltip that lists only the first of many outputs.
inline constexpr std::string_view MoreOutputsText = "ほか %1 個";
// A results row's tooltip line for the text fields whose numbers the output holds only the low
// bits of (a channel over 255, a value outside the 16-bit range); %1 is their number.
inline constexpr std::string_view ValuesCutText = "範囲外の値 %1 個（下位ビットのみ出力）";
// The progress window's file bar for a source without a length (a FIFO, a pipe, a device).
inline constexpr std::string_view BytesReceivedText = "受信 %1 バイト";

// Results list column widths in pixels, in column order (the headers are the core's).
inline constexpr std::array<int, 6> ResultColumnWidths = {60, 120, 180, 100, 100, 120};

// Add dialog filters, in the order the dialog offers them.
inline constexpr std::array<std::string_view, 3> AddDialogFilters = {
    "CSVファイル(*.csv)",
    "TXTファイル(*.txt)",
    "すべてのファイル(*.*)",
};

inline constexpr std::string_view BrowseFolderTitle = "フォルダの選択";

// Messages.
inline constexpr std::string_view CloseWhileRunningQuestion = "処理中ですが、終了しますか？";
inline constexpr std::string_view NotAllFilesAddedMessage =
    "全ての、指定ファイルを追加出来ませんでした。";
inline constexpr std::string_view NotAllDroppedFilesAddedMessage =
    "全ての、ドロップされた全てのファイルを追加出来ませんでした。";
inline constexpr std::string_view TooManyFilesMessage = "指定ファイルが多すぎます。";
inline constexpr std::string_view FilesCutOffMessage =
    "指定ファイルが多すぎた為、一部切り捨てました。";
inline constexpr std::string_view AddDialogFailedMessage =
    "エラーが発生しました。ファイルを追加できませんでした。";
inline constexpr std::string_view NoOutputFolderMessage = "保存フォルダを指定してください。";
inline constexpr std::string_view ThreadStartFailedMessage = "変換スレッドの起動に失敗しました。";
inline constexpr std::string_view NotAnIntegerMessage = "整数を入力してください。";
inline constexpr std::string_view ZeroRowsMessage = "0は指定できません";
inline constexpr std::string_view FewRowsQuestion =
    "分割行数が少ないと、ファイルが大量に作成される可能性があります。続けますか？";
