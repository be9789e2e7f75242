// No text of any dialog is clipped in the font actually in use: every label, button, radio
// button, check box and results column header has room for its whole text, inside its parent
// and inside the frame of the group box it stands in. Runs in a Japanese locale, whose font
// (VL Gothic here) a Japanese desktop uses, and in the default one.
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "app/CAboutDlg.h"
#include "app/CExcelConvDlg.h"
#include "app/CProgressDlg.h"
#include "app/CTavikConverterDlg.h"
#include "app/DialogBuilder.h"
#include "app/MessageBox.h"

namespace {

// Where a child can show anything: its parent's area, less the frame and title of a group box
// that it stands in (the group box is its sibling, as in the dialog resources).
QRect VisibleArea(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    QRect area = parent->rect();
    for (const QGroupBox* box : parent->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
        if (box != widget && box->geometry().contains(widget->geometry().center())) {
            area &= box->geometry().marginsRemoved(box->contentsMargins());
        }
    }
    return area;
}

QString Describe(const QWidget* widget, const QString& text) {
    return QStringLiteral("%1 \"%2\"").arg(widget->objectName(), text);
}

// The room that a control's style gives its text, in the parent's coordinates: a push button
// keeps the style's margin and frame around its text.
QRect TextRoom(const QAbstractButton* button) {
    const QStyle* style = button->style();
    if (qobject_cast<const QPushButton*>(button) != nullptr) {
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) / 2 +
                           style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        return button->geometry().adjusted(margin, 0, -margin, 0);
    }
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const bool radio = qobject_cast<const QRadioButton*>(button) != nullptr;
    return style
        ->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents,
                         &option, button)
        .translated(button->pos());
}

// Where a radio button's or check box's mark is drawn, in the parent's coordinates.
QRect MarkRect(const QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    const bool radio = qobject_cast<const QRadioButton*>(button) != nullptr;
    return button->style()
        ->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                         &option, button)
        .translated(button->pos());
}

// The clipped texts of every visible control under top.
QStringList ClippedTexts(const QWidget* top) {
    QStringList clipped;
    auto check = [&](const QWidget* widget, const QString& text, QRect room) {
        const QFontMetrics metrics(widget->font());
        QString shown = text;
        shown.remove('&');
        room &= VisibleArea(widget);
        if (metrics.horizontalAdvance(shown) > room.width() || metrics.height() > room.height()) {
            clipped << QStringLiteral("%1: needs %2 x %3, has %4 x %5")
                           .arg(Describe(widget, text))
                           .arg(metrics.horizontalAdvance(shown))
                           .arg(metrics.height())
                           .arg(room.width())
                           .arg(room.height());
        }
    };
    for (const QWidget* widget : top->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(top)) {
            continue;
        }
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (!label->text().isEmpty()) {
                check(label, label->text(), label->contentsRect().translated(label->pos()));
            }
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            if (!button->text().isEmpty() && qobject_cast<const QGroupBox*>(widget) == nullptr) {
                check(button, button->text(), TextRoom(button));
            }
            // A radio button's or check box's mark must show whole too.
            const QRect visible = button->geometry() & VisibleArea(button);
            if (qobject_cast<const QPushButton*>(widget) == nullptr &&
                !visible.contains(MarkRect(button))) {
                clipped << QStringLiteral("%1: mark at %2,%3 %4 x %5 outside its room")
                               .arg(Describe(button, button->text()))
                               .arg(MarkRect(button).x())
                               .arg(MarkRect(button).y())
                               .arg(MarkRect(button).width())
                               .arg(MarkRect(button).height());
            }
        } else if (const auto* header = qobject_cast<const QHeaderView*>(widget)) {
            // Each column has room for its header, and every header is in view without
            // scrolling, also once a vertical scroll bar takes its share.
            const auto* view = qobject_cast<const QTreeWidget*>(header->parentWidget());
            const int room = view != nullptr
                                 ? view->viewport()->width() -
                                       (view->verticalScrollBar()->isVisible()
                                            ? 0
                                            : view->style()->pixelMetric(QStyle::PM_ScrollBarExtent,
                                                                         nullptr, view))
                                 : 0;
            for (int column = 0; view != nullptr && column < header->count(); ++column) {
                const int right = header->sectionPosition(column) + header->sectionSize(column);
                if (header->sectionSize(column) < header->sectionSizeHint(column) || right > room) {
                    clipped << QStringLiteral("%1: needs %2 up to %3, has %4 up to %5")
                                   .arg(Describe(header, view->headerItem()->text(column)))
                                   .arg(header->sectionSizeHint(column))
                                   .arg(right)
                                   .arg(header->sectionSize(column))
                                   .arg(room);
                }
            }
        }
    }
    return clipped;
}

}  // namespace

class LayoutTest : public QObject {
    Q_OBJECT
  private slots:
    void noTextIsClipped() {
        CTavikConverterDlg dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QStringList clipped;
        for (int tab : {0, 1}) {
            dialog.FormatTab()->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            clipped << ClippedTexts(&dialog);
        }
        dialog.ProgressDlg()->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.ProgressDlg()));
        clipped << ClippedTexts(dialog.ProgressDlg());
        CAboutDlg about(&dialog);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        clipped << ClippedTexts(&about);
        clipped.removeDuplicates();
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join('\n')));
    }

    // A box with a short text still has room for its title in a title bar with the window
    // manager's buttons (the tool's name was cut to "Tavi…erter").
    void aNarrowMessageBoxHasRoomForItsTitle() {
        CTavikConverterDlg dialog;
        dialog.show();
        int width = 0;
        QString title;
        QTimer::singleShot(50, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                width = box->width();
                title = box->windowTitle();
                box->accept();
            }
        });
        ShowMessageBox(&dialog, "?", MessageIcon::Error, MessageButtons::Ok);
        QCOMPARE(title, QString("TavikConverter"));
        QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
        titleFont.setBold(true);
        // The window's icon and three buttons of about a title bar's height each.
        const int buttons = 4 * QFontMetrics(titleFont).height() * 3 / 2;
        QVERIFY2(width >= QFontMetrics(titleFont).horizontalAdvance(title) + buttons,
                 qPrintable(QString::number(width)));
    }
};

QTEST_MAIN(LayoutTest)
#include "LayoutTest.moc"
