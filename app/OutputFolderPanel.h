#pragma once

#include <QObject>
#include <QString>
#include <string>

class QAbstractButton;
class QLineEdit;
class QWidget;

// Where a run writes: beside each source or into a chosen folder, the folder's edit and Browse,
// and the folder's check and creation at Start. The controls' enabled states are the dialog's
// rule; the panel tells when the mode was clicked.
class OutputFolderPanel : public QObject {
    Q_OBJECT
  public:
    // owner hosts the controls and owns the dialogs and boxes the panel opens.
    OutputFolderPanel(QWidget* owner, QAbstractButton* toSource, QAbstractButton* toFolder,
                      QLineEdit* folder, QWidget* browse);

    bool ToFolder() const;
    // The chosen folder in the system's encoding, as a run takes it.
    std::string Folder() const;

    void OnBrowse();
    // True when a conversion may start into the chosen folder: it is given and exists or has
    // been created; otherwise the user has been told why.
    bool PrepareFolder();

    void SetEnabled(bool mode, bool folder);

  signals:
    void ModeClicked();

  private:
    QWidget* m_owner;
    QAbstractButton* m_toSource;
    QAbstractButton* m_toFolder;
    QLineEdit* m_folder;
    QWidget* m_browse;
};
