#pragma once

#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>

class CConvertListBox;
class QListWidgetItem;
class QMenu;
class QWidget;
struct ListAdditions;

// The conversion list with its Add and Remove buttons: what an Add or a drop puts in and tells
// was left out, Remove (also by the Delete key and the list's menu), the horizontal extent, and
// the list's head as a run takes it. The buttons' enabled states are the dialog's rule; the
// panel tells when its entries or its selection have changed.
class ConvertListPanel : public QObject {
    Q_OBJECT
  public:
    // owner hosts the list and the buttons and owns the dialogs and boxes the panel opens.
    ConvertListPanel(QWidget* owner, CConvertListBox* list, QWidget* add, QWidget* remove);

    CConvertListBox* List() const { return m_list; }
    // The Add dialog's filter last chosen (0: the first).
    int FilterIndex() const { return m_nFilterIndex; }

    void OnAdd();
    void OnDropFiles(const QStringList& paths);
    // Removes the selected entries.
    void OnRemove();

    // The list's menu, built afresh for each request; entry: the entry clicked, if any (its plot
    // item needs one).
    std::unique_ptr<QMenu> Menu(QListWidgetItem* entry = nullptr);

    // For a run: the next file, and its entry gone once done.
    std::optional<QString> Head() const;
    int Count() const;
    void RemoveHead();

  signals:
    // Entries were added or removed (the dialog's rule follows).
    void EntriesChanged();
    void SelectionChanged();

  private:
    void AddToList(const ListAdditions& additions);
    // Widens the list's horizontal extent for an entry about to be added.
    void UpdateListExtent(const QString& text);

    QWidget* m_owner;
    CConvertListBox* m_list;
    QWidget* m_remove;
    int m_nFilterIndex = 0;
};
