#include "app/DialogBuilder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTreeWidget>

#include "app/AppIcon.h"
#include "app/CConvertListBox.h"
#include "app/UiText.h"

namespace {

QWidget* CreateControl(QWidget* host, const ControlTemplate& control) {
    switch (control.kind) {
        case ControlKind::Static: {
            auto* label = new QLabel(UiText(control.text), host);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
        case ControlKind::GroupBox:
            return new QGroupBox(UiText(control.text), host);
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            auto* button = new QPushButton(UiText(control.text), host);
            button->setDefault(control.kind == ControlKind::DefPushButton);
            return button;
        }
        case ControlKind::AutoRadio:
            return new QRadioButton(UiText(control.text), host);
        case ControlKind::AutoCheck:
            return new QCheckBox(UiText(control.text), host);
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(host);
            // A drop on the edit is a drop on the window, as the window takes dropped files.
            edit->setAcceptDrops(false);
            if (control.style & NumberOnly) {
                edit->setValidator(
                    new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
            }
            return edit;
        }
        case ControlKind::ListBox:
            return new CConvertListBox(host);
        case ControlKind::ListView: {
            auto* view = new QTreeWidget(host);
            view->setRootIsDecorated(false);
            view->setItemsExpandable(false);
            view->setUniformRowHeights(true);
            view->setSortingEnabled(false);
            view->header()->setSectionsClickable(false);
            view->header()->setSectionsMovable(false);
            view->header()->setStretchLastSection(false);
            return view;
        }
        case ControlKind::TabControl:
            return new QTabWidget(host);
        case ControlKind::ProgressBar: {
            auto* bar = new QProgressBar(host);
            bar->setRange(0, 100);
            bar->setValue(0);
            bar->setTextVisible(false);
            return bar;
        }
        case ControlKind::Icon: {
            auto* label = new QLabel(host);
            label->setPixmap(AppIcon().pixmap(32, 32));
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
    }
    return nullptr;
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average width of the Latin letters, rounded as the dialog templates expect it.
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    baseX_ = (letters / 26 + 1) / 2;
    baseY_ = metrics.height();
}

QFont DialogFont(const DialogTemplate& dialog) {
    QFont font = QApplication::font();
    font.setFamilies({UiText(dialog.fontFace), QApplication::font().family()});
    font.setPointSize(dialog.pointSize);
    return font;
}

QString ControlName(int id) {
    return id == IDOK ? QStringLiteral("IDOK") : QStringLiteral("IDC_%1").arg(id);
}

QHash<int, QWidget*> CreateDialogControls(QWidget* host, const DialogTemplate& dialog) {
    const DialogUnits units(host->font());
    QHash<int, QWidget*> controls;
    QButtonGroup* radioGroup = nullptr;
    for (const ControlTemplate& control : dialog.controls) {
        if (control.style & Group) {
            radioGroup = nullptr;
        }
        QWidget* widget = CreateControl(host, control);
        QRect rect = units.Rect(control.x, control.y, control.cx, control.cy);
        const bool textControl = control.kind == ControlKind::Static ||
                                 control.kind == ControlKind::AutoRadio ||
                                 control.kind == ControlKind::AutoCheck;
        // A font wider than the template's own would clip the text: such a control grows to
        // the right as far as its text needs, within the dialog.
        if (textControl && widget->sizeHint().width() > rect.width()) {
            rect.setWidth(std::min(widget->sizeHint().width(), units.X(dialog.cx) - rect.x()));
        }
        widget->setGeometry(rect);
        widget->setEnabled(!(control.style & Disabled));
        if (control.kind == ControlKind::AutoRadio) {
            if (radioGroup == nullptr) {
                radioGroup = new QButtonGroup(host);
            }
            radioGroup->addButton(static_cast<QRadioButton*>(widget), control.id);
        }
        if (control.id != IDC_STATIC) {
            widget->setObjectName(ControlName(control.id));
            controls.insert(control.id, widget);
        }
    }
    return controls;
}
