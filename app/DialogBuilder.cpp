/*
 * Turns a dialog template into Qt widgets placed as children of a host. Positions in dialog units
 * become pixels through DialogUnits, which measures the host's font, so the host must have its
 * final font before CreateDialogControls runs. Once all the controls exist, FitControlsToFont
 * corrects the places where the real font or style needs more room than the template gave. The
 * caller gets a map from control id to widget, while the host owns the widgets.
 */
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
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>

#include "app/AppIcon.h"
#include "app/CConvertListBox.h"
#include "app/UiText.h"

namespace {

// Creates the widget for one template entry, with no position or id yet; CreateDialogControls sets
// those. The host becomes the parent and so the owner.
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
            // The pattern also matches an empty text, so the field can be cleared. The edit owns
            // the validator.
            if (control.style & NumberOnly) {
                edit->setValidator(
                    new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
            }
            return edit;
        }
        case ControlKind::ListBox:
            return new CConvertListBox(host);
        // A flat table: no tree marks, and rows stay in the order they were added because sorting
        // is off and the header takes no clicks. Columns cannot be moved, so their numbers match
        // what is seen.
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
    // Each kind needs a case above, since CreateDialogControls uses the returned widget without
    // testing it.
    return nullptr;
}

// The room a control's style leaves for its text, in the control's own coordinates: a push
// button keeps the style's margin and frame around it, a radio button or check box its mark.
QRect TextArea(QWidget* widget) {
    // FitControlsToFont takes only the width of this area; the difference from the control's width
    // is what the frame or mark uses up.
    QStyle* style = widget->style();
    if (auto* push = qobject_cast<QPushButton*>(widget)) {
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push) / 2 +
                           style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, push);
        return push->rect().adjusted(margin, 0, -margin, 0);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
        return style->subElementRect(
            radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
    }
    return widget->contentsRect();
}

// The height of a radio button's or check box's mark; 0 for other controls.
int MarkHeight(QWidget* widget) {
    if (qobject_cast<QRadioButton*>(widget) != nullptr) {
        return widget->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, widget);
    }
    if (qobject_cast<QCheckBox*>(widget) != nullptr) {
        return widget->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget);
    }
    return 0;
}

// The text a control shows, or nothing for a control whose size does not follow a text.
QString TextOf(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (qobject_cast<const QGroupBox*>(widget) == nullptr) {
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            return button->text();
        }
    }
    return {};
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average width of the Latin letters, rounded as the dialog templates expect it.
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // letters covers 52 letters, so letters / 26 is twice the average, and adding 1 before halving
    // rounds to the nearest pixel. A width of 364 gives 14, then 15 / 2 = 7; a width of 390
    // (average 7.5) gives 15, then 16 / 2 = 8.
    baseX_ = (letters / 26 + 1) / 2;
    baseY_ = metrics.height();
}

QFont DialogFont(const DialogTemplate& dialog) {
    QFont font = QApplication::font();
    // The application's own family comes second, as the fallback where the template's face is not
    // installed.
    font.setFamilies({UiText(dialog.fontFace), QApplication::font().family()});
    font.setPointSize(dialog.pointSize);
    return font;
}

QString ControlName(int id) {
    return id == IDOK ? QStringLiteral("IDOK") : QStringLiteral("IDC_%1").arg(id);
}

// Works in three passes whose order matters: marks first, as growing a control moves its top up;
// then whole groups down, clear of their box's title; widths last. The area is in the host's
// coordinates and bounds the controls that lie in no group box.
void FitControlsToFont(QWidget* host, const QRect& area, int groupGap) {
    // Direct children only, so the inner parts of a list or tab control are left alone.
    const QList<QWidget*> controls = host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Finds the group box around a control by position, as the boxes are siblings of their
    // controls and not parents. The centre decides, so a control that sticks out over the frame
    // still belongs to the box.
    auto groupOf = [&](const QWidget* control) -> QGroupBox* {
        for (QWidget* widget : controls) {
            auto* box = qobject_cast<QGroupBox*>(widget);
            if (box != nullptr && box != control &&
                box->geometry().contains(control->geometry().center())) {
                return box;
            }
        }
        return nullptr;
    };
    for (QWidget* control : controls) {
        // Polishing applies the style and font now; without it the metrics read below could still
        // change when the window is shown.
        control->ensurePolished();
        const QRect rect = control->geometry();
        if (const int missing = MarkHeight(control) - rect.height(); missing > 0) {
            // Grows the control about its middle, the odd pixel going to the top. With a height of
            // 13 and a mark of 16, 3 are missing: the top goes up by 2 and the bottom down by 1.
            control->setGeometry(rect.adjusted(0, -(missing + 1) / 2, 0, missing / 2));
        }
    }
    for (QWidget* widget : controls) {
        auto* box = qobject_cast<QGroupBox*>(widget);
        if (box == nullptr) {
            continue;
        }
        const int interiorTop = box->geometry().top() + box->contentsMargins().top() + groupGap;
        // The largest lack among the group's controls moves all of them, which keeps their
        // spacing. If the interior starts at 20 and controls sit at 14 and 30, the shift is 6 and
        // they end at 20 and 36. A group already low enough keeps its place.
        int shift = 0;
        for (QWidget* control : controls) {
            if (groupOf(control) == box) {
                shift = std::max(shift, interiorTop - control->geometry().top());
            }
        }
        for (QWidget* control : controls) {
            if (shift > 0 && groupOf(control) == box) {
                control->move(control->pos() + QPoint(0, shift));
            }
        }
    }
    for (QWidget* control : controls) {
        // In a button's text an ampersand marks the shortcut letter and takes no width, so it is
        // not measured.
        const QString text = TextOf(control).remove('&');
        if (text.isEmpty()) {
            continue;
        }
        QRect rect = control->geometry();
        // Text width plus what the frame or mark takes. A control 80 wide with a text area of 68
        // and a text of 75 needs 75 + 12 = 87.
        const int needed = control->fontMetrics().horizontalAdvance(text) +
                           (rect.width() - TextArea(control).width());
        QRect room = area;
        if (const QGroupBox* box = groupOf(control)) {
            room = box->geometry().marginsRemoved(box->contentsMargins());
        }
        // What lies beyond the room is not seen, so it does not count.
        if (rect.right() > room.right() && needed > rect.width() - (rect.right() - room.right())) {
            rect.setRight(std::max(room.right(), rect.left()));
        }
        if (needed <= rect.width()) {
            continue;
        }
        // Grows to the right first, up to the room's edge, and never pulls the right edge in.
        // QRect's right is left + width - 1, hence the - 1.
        rect.setRight(std::max(rect.right(), std::min(rect.left() + needed - 1, room.right())));
        // Still too narrow at the room's edge: the control grows to the left, and a neighbour
        // that it would then cover gives way.
        if (const int short_ = needed - rect.width(); short_ > 0) {
            // Stops at the room's left edge, so a very long text can still end up cut.
            rect.setLeft(rect.left() - std::min(short_, rect.left() - room.left()));
            for (QWidget* other : controls) {
                const QRect otherRect = other->geometry();
                // Group boxes are passed over because they surround their controls and would
                // always intersect. Only a neighbour that starts further left is shortened: one
                // starting at 0 beside a control now at 50 gets a width of 49, which leaves one
                // pixel free.
                if (other != control && qobject_cast<QGroupBox*>(other) == nullptr &&
                    otherRect.intersects(rect) && otherRect.left() < rect.left()) {
                    other->resize(rect.left() - otherRect.left() - 1, otherRect.height());
                }
            }
        }
        control->setGeometry(rect);
    }
}

// Creates the controls in template order, which the radio grouping depends on.
QHash<int, QWidget*> CreateDialogControls(QWidget* host, const DialogTemplate& dialog) {
    const DialogUnits units(host->font());
    QHash<int, QWidget*> controls;
    QButtonGroup* radioGroup = nullptr;
    for (const ControlTemplate& control : dialog.controls) {
        // A control with the Group style, of whatever kind, ends the current radio group. The next
        // radio button opens a new one, and those that follow join it until the next Group style.
        // Without button groups, Qt would treat all radio buttons of the host as one exclusive
        // set.
        if (control.style & Group) {
            radioGroup = nullptr;
        }
        QWidget* widget = CreateControl(host, control);
        widget->setGeometry(units.Rect(control.x, control.y, control.cx, control.cy));
        widget->setEnabled(!(control.style & Disabled));
        if (control.kind == ControlKind::AutoRadio) {
            if (radioGroup == nullptr) {
                radioGroup = new QButtonGroup(host);
            }
            // The control id doubles as the button's id in its group, so the checked button can be
            // read back as a control id.
            radioGroup->addButton(static_cast<QRadioButton*>(widget), control.id);
        }
        // IDC_STATIC is shared by controls nobody looks up; in the map they would replace one
        // another. They remain children of the host and are still fitted below.
        if (control.id != IDC_STATIC) {
            widget->setObjectName(ControlName(control.id));
            controls.insert(control.id, widget);
        }
    }
    // A gap of two dialog units keeps a group's first control off the box's frame.
    FitControlsToFont(host, QRect(0, 0, units.X(dialog.cx), units.Y(dialog.cy)),
                      units.Y(GroupGapUnits));
    return controls;
}
