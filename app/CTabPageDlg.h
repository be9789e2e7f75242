#pragma once

#include <QBrush>
#include <QHash>
#include <QWidget>

#include "res/DialogTemplate.h"

// A page of the format tab control, built from its dialog template. Both pages share the
// initialisation and the background: the page and its controls are painted on the window
// (content) colour, taken once when the page is made.
class CTabPageDlg : public QWidget {
    Q_OBJECT
  public:
    template <typename T = QWidget>
    T* Control(int id) const {
        return qobject_cast<T*>(m_controls.value(id));
    }

    const QBrush& Background() const { return m_brBackground; }

  protected:
    CTabPageDlg(const DialogTemplate& dialog, QWidget* parent);

    // Creates the controls and the background brush.
    void OnInitDialog();

    // The tab control gives the page less room than its template asks for: the controls are
    // fitted again to the room the page really has.
    void resizeEvent(QResizeEvent* event) override;

  private:
    void OnCtlColor();

    const DialogTemplate& m_template;
    QBrush m_brBackground;
    QHash<int, QWidget*> m_controls;
};
