#pragma once

#include <QFont>
#include <QHash>
#include <QRect>

#include "res/DialogTemplate.h"
#include "res/resource.h"

class QWidget;

// Turns dialog units into pixels the way the dialog templates mean them: from the average
// character width and the height of the dialog's font (x * baseX / 4, y * baseY / 8).
class DialogUnits {
  public:
    explicit DialogUnits(const QFont& font);

    int X(int units) const { return Scale(units, baseX_, 4); }
    int Y(int units) const { return Scale(units, baseY_, 8); }
    QRect Rect(int x, int y, int cx, int cy) const { return {X(x), Y(y), X(cx), Y(cy)}; }

    int BaseX() const { return baseX_; }
    int BaseY() const { return baseY_; }

  private:
    static int Scale(int units, int base, int divisor) {
        return (units * base + divisor / 2) / divisor;
    }

    int baseX_;
    int baseY_;
};

// The font a dialog template asks for; where that face is missing the desktop's face stands in,
// at the template's point size.
QFont DialogFont(const DialogTemplate& dialog);

// Creates the template's controls on host in creation order, placed and sized from the
// template and fitted to the host's font (FitControlsToFont), each named "IDC_<id>" (IDOK
// "IDOK"). Radio buttons between two group starts form one exclusive group. Returns the controls
// that have an identifier, by identifier.
QHash<int, QWidget*> CreateDialogControls(QWidget* host, const DialogTemplate& dialog);

// The template's sizes are made for the dialog font of the platform they were drawn on; another
// font or style (another face, larger glyphs, a larger mark) must not clip anything. Fits the
// controls of host (its direct children) to their font within area:
// - a radio button or check box too low for its mark grows around its middle;
// - the controls that stand in a group box move down below the box's title and groupGap pixels
//   more, all together so that they keep their arrangement;
// - a control too narrow for its text grows to the right within its group box or area, and
//   where that is not enough it grows to the left, a neighbour that it would cover giving way.
// Controls only grow or move; calling it again, with the same or another area, is harmless.
void FitControlsToFont(QWidget* host, const QRect& area, int groupGap);

// The gap, in dialog units, between a group box's title and its first control.
inline constexpr int GroupGapUnits = 2;

// The object name of control id.
QString ControlName(int id);
