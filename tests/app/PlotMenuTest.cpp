#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <fstream>

#include "app/CConvertListBox.h"
#include "app/CTavikConverterDlg.h"
#include "plotview/UiText.h"
#include "plotwindow/PlotWindow.h"
#include "testkit/LogGenerator.h"
#include "texts/PlotTexts.h"

namespace {

constexpr int ScanTimeoutMs = 60'000;

std::string WriteLog(const QTemporaryDir& dir, const char* name, LogProfile profile,
                     std::uint64_t size) {
    const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
    std::ofstream out(path, std::ios::binary);
    GenerateDeviceLog(profile, 11, size, out);
    return path;
}

}  // namespace

class PlotMenuTest : public QObject {
    Q_OBJECT

  private slots:
    void TheListsMenusOpenThePlotOfTheSource() {
        QTemporaryDir dir;
        const std::string path = WriteLog(dir, "menu.log", LogProfile::Text, 100'000);
        const QString source = QString::fromStdString(path);
        CTavikConverterDlg dialog;
        dialog.ConvertList()->addItem(source);
        dialog.AppendResultRow({QStringLiteral("○"), QStringLiteral("menu.log"), QString()},
                               source);
        const std::unique_ptr<QMenu> menus[] = {
            dialog.ConvertListMenu(dialog.ConvertList()->item(0)),
            dialog.ResultRowMenu(dialog.ResultList()->topLevelItem(0))};
        for (const auto& menu : menus) {
            QAction* plot = menu->actions().value(1);
            QVERIFY(plot != nullptr);
            QCOMPARE(plot->text(), UiText(PlotMenuText));
            QVERIFY(plot->isEnabled());
            plot->trigger();
            QTRY_VERIFY(dialog.findChild<CPlotWindow*>() != nullptr);
            CPlotWindow* window = dialog.findChild<CPlotWindow*>();
            QTRY_VERIFY_WITH_TIMEOUT(window->IsScanFinished(), ScanTimeoutMs);
            QVERIFY(!window->Plot()->envelope.Empty());
            delete window;
        }
        // Without an entry there is nothing to plot.
        QVERIFY(!dialog.ConvertListMenu()->actions().value(1)->isEnabled());
    }
};

QTEST_MAIN(PlotMenuTest)
#include "PlotMenuTest.moc"
