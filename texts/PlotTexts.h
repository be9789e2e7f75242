#pragma once

#include <array>
#include <string_view>

#include "devlog/RecordKind.h"
#include "formats/KindTables.h"

// Every text of the plot of a log, in UTF-8, for the window and for tavik-convert --plot.

inline constexpr std::string_view PlotMenuText = "グラフ表示";
inline constexpr std::string_view PlotWindowTitle = "グラフ表示 - %1";
inline constexpr std::string_view NoPlotDataMessage = "表示できるデータがありません。";
inline constexpr std::string_view PlotCancelText = "キャンセル";
inline constexpr std::string_view PlotResetText = "リセット";
inline constexpr std::string_view PlotReadingText = "読み込み中... %1%";
inline constexpr std::string_view PlotDetailText = "詳細を読み込み中...";
inline constexpr std::string_view PlotHelpText =
    "Ctrl+ホイール / + -: 拡大・縮小　ホイール: スクロール　Shift+ホイール: 値の拡大・縮小"
    "　左ドラッグ: 範囲を拡大　右ドラッグ / ← →: 移動　Home / ダブルクリック: リセット"
    "　F: 値を合わせる　凡例クリック: 表示切替　Esc: 閉じる";
// The value axes show the device's raw counts, not physical units.
inline constexpr std::string_view PlotValueUnitText = "値: 生データ (カウント)";
// The time range in view: %1 its start, %2 its end, %3 its length.
inline constexpr std::string_view PlotRangeText = "表示範囲: %1 – %2 (%3)";
// The readout under the mouse: %1 the time, %2 the values of each chart in sight.
inline constexpr std::string_view PlotCursorText = "カーソル %1　%2";
inline constexpr std::string_view PlotFitText = "値を合わせる";
inline constexpr std::string_view PlotChartsHeader = "表示するグラフ";
inline constexpr std::string_view PlotChooseText = "グラフ選択";
inline constexpr std::string_view PlotExportText = "エクスポート";
inline constexpr std::string_view PlotSavePngText = "画像を保存 (PNG)...";
inline constexpr std::string_view PlotCopyImageText = "画像をクリップボードにコピー";
inline constexpr std::string_view PlotSaveCsvText = "表示範囲を CSV で保存...";
inline constexpr std::string_view PlotSavePngTitle = "画像の保存";
inline constexpr std::string_view PlotPngFilter = "PNG 画像 (*.png)";
inline constexpr std::string_view PlotSaveCsvTitle = "CSV の保存先フォルダ";
// After an export: %1 what was written.
inline constexpr std::string_view PlotSavedText = "保存しました: %1";
inline constexpr std::string_view PlotExportingText = "CSV に書き出し中...";
inline constexpr std::string_view PlotNothingToExportText = "表示範囲にレコードがありません。";
inline constexpr std::string_view PlotCopiedText = "クリップボードにコピーしました。";
inline constexpr std::string_view PlotSaveFailedText = "保存できませんでした: %1";

// The summary above the charts: %1 the status, %2 the time span, %3 its length, %4 skipped
// records, %5 skipped bytes, %6 records per kind.
inline constexpr std::string_view PlotSummaryFormat =
    "状態: %1　期間: %2 (%3)　スキップ: %4 レコード, %5 バイト\nレコード数: %6";
// A line under the summary when the clock met damaged or reset time stamps: %1 outlier stamps,
// %2 new segments.
inline constexpr std::string_view PlotClockNoteFormat =
    "時刻の乱れ: 外れた時刻 %1 件は前後のレコードの間に、時刻の戻り %2 箇所は直前に続けて表示";
inline constexpr std::string_view PlotNoSpanText = "-";
inline constexpr std::string_view PlotDayText = "+%1日 ";
inline constexpr std::string_view PlotOmittedChartsText = "ほか %1 個のグラフは省略しました。";

// Chart titles in the order of the plot's chart kinds; the input kinds take their channel.
inline constexpr std::array<std::string_view, 6> ChartTitles = {
    "加速度", "角速度", "地磁気", "温度", "アナログ入力 ch%1", "デジタル入力 ch%1",
};

namespace plot_texts_detail {
// The first three value names of a kind's table, empty where it has fewer.
constexpr std::array<std::string_view, 3> SeriesNamesOf(RecordKind kind) {
    const KindTable& table = KindTables[static_cast<std::size_t>(KindTableIndex(kind))];
    std::array<std::string_view, 3> names{"", "", ""};
    for (int i = 0; i < table.valueCount && i < 3; ++i) {
        names[static_cast<std::size_t>(i)] = table.variableNames[static_cast<std::size_t>(i)];
    }
    return names;
}
}  // namespace plot_texts_detail

// The names of each chart kind's values (up to three), as the Vantrel files declare them.
inline constexpr std::array<std::array<std::string_view, 3>, 6> SeriesNames = {
    plot_texts_detail::SeriesNamesOf(RecordKind::Sens),
    plot_texts_detail::SeriesNamesOf(RecordKind::Gys),
    plot_texts_detail::SeriesNamesOf(RecordKind::Mcts),
    plot_texts_detail::SeriesNamesOf(RecordKind::Temp),
    plot_texts_detail::SeriesNamesOf(RecordKind::Adin),
    plot_texts_detail::SeriesNamesOf(RecordKind::Rdio),
};
