#pragma once

#include <QListWidget>

// The conversion list's list box: extended multiple selection, unsorted, and a horizontal scroll
// extent in pixels that the dialog sets and that the list never shrinks by itself, so removing a
// long entry does not take the scroll range away from the entries the user is looking at.
// While empty it shows a faint hint in its middle.
class CConvertListBox : public QListWidget {
    Q_OBJECT
  public:
    explicit CConvertListBox(QWidget* parent = nullptr);

    int HorizontalExtent() const { return m_nHorizontalExtent; }
    void SetHorizontalExtent(int extent);

    const QString& EmptyHint() const { return m_emptyHint; }
    void SetEmptyHint(const QString& hint);

  protected:
    void updateGeometries() override;
    void paintEvent(QPaintEvent* event) override;

  private:
    int m_nHorizontalExtent = 0;
    QString m_emptyHint;
};
